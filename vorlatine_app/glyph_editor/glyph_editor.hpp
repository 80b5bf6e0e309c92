#pragma once
// The glyph editor under the glyph palette: the brush glyph's identity and how many cells use it, its pixels
// at a whole-number zoom (the primary button draws, the secondary erases; a stroke is one undo step), "New
// glyph" and "Duplicate glyph". An edit shows in every cell that uses the glyph.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/dialogs/new_glyph.hpp"
#include "vorlatine_app/glyph_editor/glyph_editor_state.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// Points per glyph pixel for a cell_width x cell_height glyph with that much room: the grid is at most 240
// points high, and a height left below 64 (after the 88 points of what follows the grid) counts as 64. At
// least 1, also for room that is not a number.
std::uint32_t glyph_editor_zoom(std::uint32_t cell_width, std::uint32_t cell_height, float width, float height);
// "A · U+0041", or "#7" for a glyph without a character; a character that cannot stand in a label shows
// only as its code point.
std::string glyph_identity_text(GlyphId id, std::optional<char32_t> character);

// The cells of every cel that show the glyph: from the cache while the change counter and the glyph are
// those it holds, else counted again and kept.
std::uint64_t glyph_use_count(std::optional<UseCountCache>& cache, Session& session, GlyphId glyph);

// The editor with its state; "New glyph" opens the New glyph window, whose error line it shares.
void show_glyph_editor(UiContext& ui, GlyphEditorState& state, NewGlyphWindow& window, Session& session);
// "Glyph editor" and "New glyph", which ends a glyph stroke and opens the New glyph window cleared.
void show_glyph_editor_header(UiContext& ui, Session& session, bool& open, std::string& character,
                              std::optional<std::string>& error);
void show_glyph_identity(UiContext& ui, const Glyph& glyph, GlyphId id, std::uint64_t uses);

}  // namespace vorlatine
