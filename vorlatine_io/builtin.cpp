/*
 * Turns font texts compiled into the program into parsed fonts. A static table pairs each text
 * with its name and credit; load_builtin_fonts parses the table in order, and builtin_fonts keeps
 * one such result for the life of the program. The credits come straight from the table, so asking
 * for them parses nothing.
 */
#include "vorlatine_io/builtin.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_io/fontblock.hpp"

// The font texts, compiled in from vorlatine_io/builtin/*.vorlafont (see that folder's embed.cmake).
namespace vorlatine::builtin_data {
extern const unsigned char font8x8[];
extern const std::size_t font8x8_size;
extern const unsigned char fixed_5x8[];
extern const std::size_t fixed_5x8_size;
extern const unsigned char spleen_12x24[];
extern const std::size_t spleen_12x24_size;
}  // namespace vorlatine::builtin_data

namespace vorlatine {

namespace {

struct BuiltinText {
    std::string_view name;
    std::string_view credit;
    const unsigned char* bytes;
    // Held by address because the value is defined elsewhere and is no compile-time constant here;
    // load_builtin_fonts reads it.
    const std::size_t* size;
};

// In the order of the Fonts window's list.
const BuiltinText builtin_texts[] = {
    {"Font8x8",
     "Font8x8: Daniel Hepper's font8x8, after Marcel Sondaar's and IBM's VGA fonts, from the npm package "
     "simple-bitmap-font 0.0.122; public domain.",
     builtin_data::font8x8, &builtin_data::font8x8_size},
    {"Fixed 5×8", "Fixed 5×8: the X11 misc-fixed 5x8 font, from Debian's xfonts-base; public domain.",
     builtin_data::fixed_5x8, &builtin_data::fixed_5x8_size},
    {"Spleen 12×24",
     "Spleen 12×24: Spleen 1.9.1, copyright 2018-2020 Frederic Cambus, from Debian's fonts-spleen; "
     "BSD 2-Clause licence.",
     builtin_data::spleen_12x24, &builtin_data::spleen_12x24_size},
};

}  // namespace

std::vector<BuiltinFont> load_builtin_fonts() {
    std::vector<BuiltinFont> fonts;
    for (const BuiltinText& entry : builtin_texts) {
        // The length comes from the size symbol, so the text needs no terminating zero.
        const std::string_view text(reinterpret_cast<const char*>(entry.bytes), *entry.size);
        auto font = read_font_file(text);
        if (!font)
            broken_invariant(fmt::format("the built-in font {} is invalid: {}", entry.name, font.error().display()));
        // Name and credit are views of string literals, so they stay valid however long the
        // BuiltinFont is kept.
        fonts.push_back(BuiltinFont{entry.name, entry.credit, std::move(*font)});
    }
    return fonts;
}

const std::vector<BuiltinFont>& builtin_fonts() {
    // A function-local static is initialised exactly once, even when several threads ask at once.
    static const std::vector<BuiltinFont> fonts = load_builtin_fonts();
    return fonts;
}

std::vector<std::string_view> builtin_font_credits() {
    std::vector<std::string_view> credits;
    // Fonts that share one credit sentence yield it once; the search keeps the first-appearance
    // order that a sorted set would lose.
    for (const BuiltinText& entry : builtin_texts)
        if (std::ranges::find(credits, entry.credit) == credits.end()) credits.push_back(entry.credit);
    return credits;
}

}  // namespace vorlatine
