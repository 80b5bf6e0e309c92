#pragma once
// The New glyph window's state: open or closed, the character typed and the
// last refusal of the font; and what the glyph editor keeps between frames.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class Editor;
class UiContext;

// The last count of cells showing a glyph, valid while the session's change
// counter and the glyph stay the same.
struct UseCountCache {
    std::uint64_t change_count = 0;
    GlyphId glyph = 0;
    std::uint64_t uses = 0;
    bool operator==(const UseCountCache&) const = default;
};

struct NewGlyphWindow {
    std::string character;
    std::optional<std::string> error;
    bool open = false;
    // The glyph editor's: the use count shown, the glyph the stroke in
    // progress draws on and the button that began it (none without a stroke).
    std::optional<UseCountCache> use_count_cache;
    GlyphId stroke_glyph = 0;
    std::optional<PointerButton> stroke_button;
};

// While the window is open: draws it in its modal layer and closes it on
// Cancel, Escape or the backdrop.
void show_new_glyph_window(NewGlyphWindow& window, UiContext& ui, Editor& editor);

}  // namespace vorlatine
