#pragma once
// The fonts that come with the program, parsed from their font-file texts on first use.
#include <string_view>
#include <vector>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

struct BuiltinFont {
    std::string_view name;    // shown in the Fonts window
    std::string_view credit;  // origin and licence, shown in the credits dialog
    Shared<Font> font;
};

// The built-in list; the first entry is the font of every new document. Built
// once, on the first call from any thread, and read-only afterwards.
const std::vector<BuiltinFont>& builtin_fonts();
// Parses every built-in text; a text that does not parse is a broken invariant.
std::vector<BuiltinFont> load_builtin_fonts();
// The distinct credit sentences of the list, in first-appearance order.
std::vector<std::string_view> builtin_font_credits();

}  // namespace vorlatine
