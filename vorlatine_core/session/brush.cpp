/*
 * Changes what the brush paints with and handles the colour edit that writes straight into a
 * palette entry. That edit is judged and rolled back against the colour saved in palette_edit,
 * without an op.
 */
#include <optional>
#include <utility>

#include "vorlatine_core/session.hpp"

namespace vorlatine {

void Session::swap_brush_colors() {
    if (!background_color && !picked_background_color) return;
    const ColorId old_glyph_color = glyph_color;
    // Glyph colour 5 and background 2 become 2 and 5. With only a picked background, both entries
    // end up 5 and the picked colour moves to the glyph side.
    if (background_color) glyph_color = *background_color;
    background_color = old_glyph_color;
    std::swap(picked_glyph_color, picked_background_color);
}

bool Session::flip_writes(WritesPart part) {
    Writes next = writes;
    // The reference points into the copy, so a refused flip leaves writes untouched.
    bool& flag = part == WritesPart::Glyph ? next.glyph : part == WritesPart::Color ? next.color : next.background;
    flag = !flag;
    if (!next.glyph && !next.color && !next.background) return false;
    writes = next;
    erase_hint.reset();
    return true;
}

bool Session::palette_edit_changed() const {
    if (!palette_edit) return false;
    return palette_edit->index >= document.palette.size() ||
           document.palette[palette_edit->index] != palette_edit->saved;
}

std::optional<ColorId> Session::shared_swatch(ColorTarget target) const {
    if (target == ColorTarget::GlyphColor) return picked_glyph_color ? std::nullopt : std::optional(glyph_color);
    return picked_background_color ? std::nullopt : background_color;
}

bool Session::begin_shared_swatch_edit(ColorTarget target) {
    const std::optional<ColorId> entry = shared_swatch(target);
    return entry && begin_palette_edit(*entry);
}

void Session::cancel_palette_edit() {
    if (!palette_edit) return;
    // Copied first, because the reset destroys the saved colour.
    const PaletteEdit edit = *palette_edit;
    palette_edit.reset();
    if (edit.index < document.palette.size()) document.palette[edit.index] = edit.saved;
    add_region(ChangedRegion::all());
}

}  // namespace vorlatine
