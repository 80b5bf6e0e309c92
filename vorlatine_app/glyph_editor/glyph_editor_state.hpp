#pragma once
// What the glyph editor keeps between frames: the use count it shows and the stroke in progress.
#include <cstdint>
#include <optional>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

// The last count of cells showing a glyph, valid while the session's change
// counter and the glyph stay the same.
struct UseCountCache {
    std::uint64_t change_count = 0;
    GlyphId glyph = 0;
    std::uint64_t uses = 0;
    bool operator==(const UseCountCache&) const = default;
};

struct GlyphEditorState {
    std::optional<UseCountCache> use_count_cache;
    // The glyph the stroke in progress draws on and the button that began it (none without a stroke).
    GlyphId stroke_glyph = 0;
    std::optional<PointerButton> stroke_button;
};

}  // namespace vorlatine
