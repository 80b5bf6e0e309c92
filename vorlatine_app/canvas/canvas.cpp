/*
 * Turns the session's state and the frame's pointer input into one painted frame of the canvas.
 * Navigation comes first and fixes where the image lies; the textures, the pointer, the border
 * handles and the paint calls after it then work from that one placement. Paint calls go from back
 * to front: ground, textures, outline, single preview and floating cells, marks, handles. Two
 * early exits put a notice in place of the image, one when the frame cannot be rendered and one
 * when its textures cannot be brought up to date.
 */
#include "vorlatine_app/canvas/canvas.hpp"

#include "vorlatine_app/canvas/border_resize.hpp"
#include "vorlatine_app/canvas/floating.hpp"
#include "vorlatine_app/canvas/overlay.hpp"
#include "vorlatine_app/canvas/pointer.hpp"
#include "vorlatine_app/canvas/texture_fitted.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/canvas/widget.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

Color32 straight(Rgb color) { return Color32::rgb(color.r, color.g, color.b); }

// One previewed or floating cell: its ground, then its glyph from the canvas's atlas.
void paint_cell(UiContext& ui, const Painter& painter, CanvasViewState& state, const Shared<Font>& font, bool square,
                const Rect& rect, const RgbCell& look) {
    // The ground is painted before the checks below, so a cell whose glyph is absent, unknown to
    // the font or without a tile still gets its background.
    paint_cell_ground(painter, rect, look.background, state.show_transparency);
    if (!look.glyph) return;
    // Cells name a glyph by id, while the atlas wants its position in the font's glyph list.
    const auto position = font->id_map.find(look.glyph->id);
    if (position == font->id_map.end()) return;
    const std::optional<GlyphTile> tile = state.canvas_atlas.glyph_tile(ui, font, position->second);
    if (!tile) return;
    paint_texture_fitted(painter, ui.pixels_per_point(), tile->texture, *font, tile->uv,
                         glyph_rect(rect, font->cell_width, font->cell_height, square), straight(look.glyph->color));
}

}  // namespace

void show_canvas(UiContext& ui, const Rect& area, CanvasTarget target, CanvasViewState& view_state,
                 bool edits_allowed) {
    CanvasView& view = target.view;
    Session& session = target.session;
    // Both early exits need the hovered cell cleared, or the cell of an earlier frame would stay
    // marked as under the pointer.
    const auto unavailable = [&] {
        view.hovered_cell.reset();
        set_cursor_position(area.min);
        show_canvas_unavailable(ui);
    };
    if (!current_frame_renderable(session)) {
        release_canvas_textures(view_state, ui.textures(), session);
        unavailable();
        return;
    }
    // A pending border resize has a say in the square flag. The same value sizes the image here
    // and the glyphs below, which keeps the two in step.
    const bool square = square_flag(session.document, view.resize_preview);
    const auto [image_width, image_height] = full_image_size(session.document, square);

    CanvasSense sense = sense_canvas(ui, area);
    const NavigationInput navigation =
        navigation_input(ui.input(), sense, area, {float(image_width), float(image_height)}, session.document.width,
                         session.document.height, user_is_typing(session));
    // Navigation changes the zoom inside the view, so the old value has to be kept beforehand for
    // the comparison.
    const float zoom_before = view.zoom;
    const CanvasPlacement placed = navigate_canvas(view, navigation);
    // The top bar, drawn earlier in this frame, showed the zoom before a fit or a wheel step changed it.
    if (view.zoom != zoom_before) ui.request_repaint();
    // Rendered where the image now lies, so that a pan or zoom shows at once what came into view.
    if (!update_canvas_textures(view_state, ui.textures(), session, view.resize_preview,
                                {placed.image, area, view.zoom})) {
        unavailable();
        return;
    }

    // The handles lie on top of the canvas: a pointer over one is theirs, unless a canvas drag already runs.
    const std::optional<Vec2>& pointer = ui.input().pointer;
    // In the frame a drag starts, dragged and drag_started are both set; that press may still go
    // to a handle. From the next frame on only dragged is set, and a stroke that crosses a handle
    // stays with the canvas.
    const bool canvas_drag_running = sense.dragged && !sense.widget.drag_started;
    // This has to come before pass_pointer and the preview cells: both read the state cleared
    // here, and a press on a handle would otherwise count as a press on the canvas too.
    if (edits_allowed && pointer && !canvas_drag_running && handle_under(*pointer, placed.image, area)) {
        sense.widget.hovered = false;
        sense.widget.drag_started = false;
        view.hovered_cell.reset();
    }

    std::optional<ResizeHandle> handle;
    if (edits_allowed) {
        SessionPointer port(session);
        pass_pointer(port, edits_allowed, placed, ui.input(), sense.widget);
        handle = handle_border_resize(ui, target, area, placed.image);
    }
    if (const std::optional<PointerShape> shape = canvas_pointer_shape(sense.widget.hovered, placed.pans)) {
        ui.set_pointer_shape(*shape);
    }

    // The clip keeps painting inside the area, and its rectangle also limits which preview and
    // floating cells are worked out below.
    const Painter painter = ui.painter().with_clip(area);
    paint_canvas_ground(painter, area, placed.image, view_state);
    paint_canvas_textures(painter, view_state, placed.image);
    paint_image_outline(painter, placed.image);

    const Shared<Font>& font = session.document.font;
    for (const PreviewCell& cell :
         preview_cells(session, view.hovered_cell, placed.image, placed.cell, painter.clip_rect())) {
        paint_cell(ui, painter, view_state, font, square, cell_rect(placed.image, placed.cell, cell.x, cell.y),
                   cell.look);
    }
    const FloatingCells floating = floating_cells(session, placed.image, placed.cell, painter.clip_rect());
    // A floating selection may bring its own prepared font, so its cells are looked up there and
    // not in the document's font. Without a selection the list is empty and the fallback goes
    // unused.
    const Shared<Font>& floating_font = floating.font ? *floating.font : font;
    for (const FloatingCell& cell : floating.cells) {
        paint_cell(ui, painter, view_state, floating_font, square, cell_rect(placed.image, placed.cell, cell.x, cell.y),
                   cell.look);
    }

    paint_canvas_marks(painter, session, view, view_state, placed.image, placed.cell);
    // Handles come last so that nothing of the canvas covers them.
    if (edits_allowed) paint_resize_handles(ui, painter, view, area, placed.image, handle);
}

}  // namespace vorlatine
