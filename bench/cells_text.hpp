#pragma once
// The formatting floor of the project writer: every cell read and its glyph, colour and background written as
// decimal numbers with std::to_chars, '-' for what it lacks and '.' for an empty cell, with the spaces and line
// feeds of its row, into a text made of the project text's size. The bytes of every cell are those of the text,
// as the pages a writer has to touch are what most of its time goes to in new memory.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorlatine_core/document.hpp"

namespace vorlatine::bench {

inline char* put_decimal(char* out, std::uint32_t value) { return std::to_chars(out, out + 10, value).ptr; }

inline void cells_to_text(const Document& doc, std::string& out, std::size_t text_size) {
    out.resize_and_overwrite(text_size, [&](char* text, std::size_t) {
        char* p = text;
        for (const Grid& cel : doc.cels) {
            const Cell* cell = cel.cells->data();
            for (std::uint32_t y = 0; y < cel.height; ++y) {
                *p++ = ' ';
                for (std::uint32_t x = 0; x < cel.width; ++x, ++cell) {
                    *p++ = ' ';
                    if (cell->is_empty()) {
                        *p++ = '.';
                        continue;
                    }
                    if (cell->glyph) {
                        p = put_decimal(p, cell->glyph->id);
                        *p++ = ':';
                        p = put_decimal(p, cell->glyph->color);
                        *p++ = ':';
                    } else {
                        std::memcpy(p, "-:-:", 4);
                        p += 4;
                    }
                    if (cell->background)
                        p = put_decimal(p, *cell->background);
                    else
                        *p++ = '-';
                }
                *p++ = '\n';
            }
        }
        return static_cast<std::size_t>(p - text);
    });
    benchmark::DoNotOptimize(out.data());
}

}  // namespace vorlatine::bench
