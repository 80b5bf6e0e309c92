#pragma once
// Project files made to hurt: an 80 x 25 project with one cell token of many thousand characters, and a sparse
// file of two gibibytes whose first 200 bytes are the start of a sound project.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/font_files.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {

// The line of the first cel's first row in a project text, 1-based.
inline std::uint64_t first_row_line(const std::string& text) {
    const std::size_t cel = text.find("\ncel 0 0\n");
    std::uint64_t line = 1;
    for (std::size_t i = 0; i <= cel + 8; ++i) line += text[i] == '\n';
    return line;
}

// An 80 x 25 project whose first row's second token is `token`.
inline std::string project_with_token(const std::string& token) {
    std::string text = write_project(*Document::create(80, 25, builtin_fonts().front().font));
    const std::size_t row = text.find("\ncel 0 0\n") + 9;
    // The row is "  . . ...": its second token starts four bytes in.
    text.replace(row + 4, 1, token);
    return text;
}

// A token of `length` bytes that is no cell: digits and colons that never make three parts.
inline std::string bad_cell_token(std::size_t length) {
    std::string token;
    while (token.size() < length) token += token.size() % 2 == 0 ? '1' : ':';
    return token.substr(0, length);
}

inline constexpr std::size_t valid_head_bytes = 200;

// Two gibibytes that cost no disk: the first 200 bytes of a sound project's text, then zero bytes.
inline void write_sparse_project(const std::filesystem::path& path) {
    const std::string text = write_project(*Document::create(80, 25, builtin_fonts().front().font));
    write_sized_file(path, std::uint64_t{2} << 30, std::string_view(text).substr(0, valid_head_bytes));
}

// The 1-based line that the 200 bytes leave open: the one the zero bytes go on.
inline std::uint64_t sparse_project_open_line() {
    const std::string text = write_project(*Document::create(80, 25, builtin_fonts().front().font));
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < valid_head_bytes; ++i) line += text[i] == '\n';
    return line;
}

}  // namespace vorlatine::testing
