#pragma once
// Font edits in the session. The edits themselves are members of Session
// (session.hpp); this header holds the merge that font replacement is built on.
#include <expected>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

// The font that replaces `current` by `incoming` while keeping every glyph
// identifier and character of `current`: a glyph whose character `incoming`
// has takes that drawing; any other keeps its own drawing scaled to the new
// cell size; the glyphs of `incoming` that nothing matched follow under fresh
// identifiers. BadCellSize for a cell side of `incoming` outside 1..64.
std::expected<Shared<Font>, FontError> merged_font(const Font& current, const Font& incoming);

}  // namespace vorlatine
