#pragma once
// The upper part of the glyphs panel: the Typographer and Animation tabs, the "Fonts…" button and the glyph
// palette, a scrolling grid of cells ("No glyph" and every glyph of the document font) from which the brush
// glyph is picked. Only the visible rows are built, and the glyphs come from the atlas's texture pages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlatine_app/ui/buttons.hpp"

namespace vorlatine {

class GlyphAtlas;
struct Session;
class UiContext;
enum class SidePanelTab : std::uint8_t;

inline constexpr float glyph_cell_side = 30.0f;
inline constexpr float glyph_cell_spacing = 2.0f;

// Cells per palette row with that width available beside the scroll bar: at least one, also for a width that
// is negative or not a number.
std::uint32_t glyph_palette_columns(float available_width);
// Rows for the glyphs and the "No glyph" cell.
std::size_t glyph_palette_rows(std::size_t glyphs, std::uint32_t columns);

// "Typographer" and "Animation"; leaving for Animation ends a glyph stroke first, so its pixels are one step
// before the glyph editor goes.
void show_side_panel_tabs(UiContext& ui, SidePanelTab& tab, Session& session);
// "Fonts…": once clicked, ends a glyph stroke and says that the Fonts window is to open on the document font.
bool show_fonts_button(UiContext& ui, Session& session);
// The caption and the palette in the room left in the current area. A click sets the brush glyph once the
// palette is drawn, so every cell of a frame shows the brush as it was when the frame began.
void show_glyph_palette(UiContext& ui, Session& session, GlyphAtlas& atlas);
// A side x side cell that senses clicks, on the darkest fill, raised while hovered or selected, outlined
// while selected, with a pointing hand over it.
Response glyph_cell_button(UiContext& ui, std::string_view text, bool selected, float side);

}  // namespace vorlatine
