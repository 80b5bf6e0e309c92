#pragma once
// The New glyph window's state: open or closed, the character typed and the
// last refusal of the font.
#include <optional>
#include <string>

namespace vorlatine {

class UiContext;

struct NewGlyphWindow {
    std::string character;
    std::optional<std::string> error;
    bool open = false;
};

// While the window is open: draws it in its modal layer and closes it on
// Cancel, Escape or the backdrop.
void show_new_glyph_window(NewGlyphWindow& window, UiContext& ui);

}  // namespace vorlatine
