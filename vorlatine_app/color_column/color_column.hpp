#pragma once
// The colour column: the palette grid, the brush preview, the glyph and background target swatches, the Writes
// toggles, the fill scope while a Fill tool is chosen, the shared-swatch edit, the picker and the hex field. It
// writes brush choices into the session directly, except the swap button, which the caller draws and whose command
// it runs; only a committed swatch edit becomes an undo step.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/color_column/color_column_state.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::size_t palette_columns = 8;
inline constexpr float palette_swatch_size = 18.0f;
inline constexpr float palette_max_height = 216.0f;
inline constexpr float brush_preview_size = 48.0f;
inline constexpr float target_swatch_height = 24.0f;
// The room at each side of the column's content; the right one holds the column's scroll bar.
inline constexpr float color_column_margin = 8.0f;

// The colour a target shows: the picked colour, else its palette entry; none for a transparent background or an
// index outside the palette.
std::optional<Rgb> target_color(const Session& session, ColorTarget target);
std::string swatch_hover_text(Rgb color);

// The button beside the brush preview that swaps the brush colours runs a command of the command table, which the
// column does not see: `show` draws it at the layout position, and the column centres it on the preview's height.
struct SwapButton {
    float height = 0;  // points
    std::function<void()> show;
};

// Fills the rest of the current area, its side margins included. `page_keyboard`: no modal, window or text field
// has the keyboard, so an Escape of this frame ends a swatch edit.
void show_color_column(UiContext& ui, Session& session, ColorColumnState& state, GlyphAtlas& atlas,
                       const SwapButton& swap, bool page_keyboard);
void show_color_column_body(UiContext& ui, Session& session, ColorColumnState& state, GlyphAtlas& atlas,
                            const SwapButton& swap, bool page_keyboard);

// The selections drawn by the grid: the glyph colour's entry unless a picked colour replaces it, the background's
// likewise.
struct PaletteSelection {
    std::optional<ColorId> glyph;
    std::optional<ColorId> background;
};

// `items` is the palette's length at the start of the frame, plus one for "Add color".
void show_palette_grid(UiContext& ui, std::size_t items, const Palette& palette, Session& session,
                       ColorColumnState& state, PaletteSelection selection);
void show_palette_row(UiContext& ui, std::size_t first, std::size_t items, const Palette& palette, Session& session,
                      ColorColumnState& state, PaletteSelection selection);
void show_brush_preview(UiContext& ui, Session& session, GlyphAtlas& atlas, const SwapButton& swap);
void show_active_color_swatches(UiContext& ui, Session& session, ColorColumnState& state);
void active_color_swatch(UiContext& ui, const Session& session, ColorColumnState& state, ColorTarget target,
                         float width);
void show_background_swatch_row(UiContext& ui, float width, Session& session, ColorColumnState& state);
void show_writes_toggles(UiContext& ui, Session& session);
void show_swatch_edit_buttons(UiContext& ui, Session& session);

}  // namespace vorlatine
