/*
 * Paints the flat colours, lines and outlines that go below and above the canvas textures. The
 * callers paint the grounds first, then the textures, then the image outline and the marks, since
 * later drawing covers earlier. Positions derive from the image rectangle and cell size worked out
 * by the navigation code, except the checkerboard, which counts its squares from the window's
 * origin. Indices are widened to 64 bits before arithmetic that could pass the 32-bit range.
 */
#include "vorlatine_app/canvas/overlay.hpp"

#include <algorithm>
#include <cmath>

#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

Rect cell_rect(const Rect& image, Vec2 cell, std::int32_t x, std::int32_t y) {
    // The far corner is computed from x + 1 rather than by adding a cell to the near one, so
    // neighbouring cells get exactly the same edge. The 64-bit sum matters because cell_at can
    // saturate to the largest 32-bit value.
    return {{image.min.x + static_cast<float>(x) * cell.x, image.min.y + static_cast<float>(y) * cell.y},
            {image.min.x + static_cast<float>(x + std::int64_t{1}) * cell.x,
             image.min.y + static_cast<float>(y + std::int64_t{1}) * cell.y}};
}

void paint_checkerboard(const Painter& painter, const Rect& rect) {
    // Limits the loops below to visible squares, however far the image is zoomed in.
    const Rect area = rect.intersect(painter.clip_rect());
    if (area.is_empty()) return;
    // The even squares have the image colour: one fill, then only the odd squares.
    painter.rect_filled(area, 0, canvas_colors::image);
    // Square indices count from the window's origin. An area from x 20 to 45 gives floor(2.5) = 2
    // and ceil(5.625) = 6, so squares 2 to 5 are visited.
    const std::int32_t i0 = saturate_cast<std::int32_t>(std::floor(area.min.x / checker_side));
    const std::int32_t i1 = saturate_cast<std::int32_t>(std::ceil(area.max.x / checker_side));
    const std::int32_t j0 = saturate_cast<std::int32_t>(std::floor(area.min.y / checker_side));
    const std::int32_t j1 = saturate_cast<std::int32_t>(std::ceil(area.max.y / checker_side));
    for (std::int64_t j = j0; j < j1; ++j) {
        // The first odd square of the row.
        const std::int64_t first = i0 + ((i0 + j) % 2 == 0 ? 1 : 0);
        // A negative odd sum has remainder -1, which also differs from 0, so the pattern continues
        // unbroken left of and above the origin.
        for (std::int64_t i = first; i < i1; i += 2) {
            const Rect square =
                Rect::from_size({static_cast<float>(i) * checker_side, static_cast<float>(j) * checker_side},
                                checker_side, checker_side);
            // Squares at the border are cut, so none reach outside the area.
            painter.rect_filled(square.intersect(area), 0, canvas_colors::check);
        }
    }
}

void paint_grid(const Painter& painter, const Rect& image, Vec2 cell) {
    // Written as a negation so that a cell size that is not a number also returns here.
    if (!(cell.x >= min_grid_cell && cell.y >= min_grid_cell)) return;
    const Rect area = image.intersect(painter.clip_rect());
    if (area.is_empty()) return;
    const Stroke stroke{1, canvas_colors::grid};
    const std::uint32_t c0 = saturate_cast<std::uint32_t>(std::floor((area.min.x - image.min.x) / cell.x));
    const std::uint32_t c1 = saturate_cast<std::uint32_t>(std::ceil((area.max.x - image.min.x) / cell.x));
    // The last index is included to draw the closing edge: 10 visible columns need 11 lines. A
    // 32-bit counter could never exceed the largest c1, and the loop would not end.
    for (std::uint64_t c = c0; c <= c1; ++c) {
        const float x = image.min.x + static_cast<float>(c) * cell.x;
        painter.line({x, area.min.y}, {x, area.max.y}, stroke);
    }
    const std::uint32_t r0 = saturate_cast<std::uint32_t>(std::floor((area.min.y - image.min.y) / cell.y));
    const std::uint32_t r1 = saturate_cast<std::uint32_t>(std::ceil((area.max.y - image.min.y) / cell.y));
    for (std::uint64_t r = r0; r <= r1; ++r) {
        const float y = image.min.y + static_cast<float>(r) * cell.y;
        painter.line({area.min.x, y}, {area.max.x, y}, stroke);
    }
}

namespace {

// How many cells the old content moves along one axis. An anchor other than 0 or 2 counts as
// centre. Growing from 80 to 83 shifts by 1, and shrinking from 83 to 80 shifts by -2.
std::int64_t anchor_shift(std::uint8_t anchor, std::uint32_t pending, std::uint32_t current) {
    const std::int64_t grown = std::int64_t{pending} - current;
    if (anchor == 0) return 0;
    if (anchor == 2) return grown;
    // Toward minus infinity, so an odd shrink dims one more column on the left.
    return grown >= 0 ? grown / 2 : -((-grown + 1) / 2);
}

}  // namespace

std::pair<std::int64_t, std::int64_t> resize_shift(const ResizePreview& preview, std::uint32_t columns,
                                                   std::uint32_t rows) {
    return {anchor_shift(preview.anchor_x, preview.columns, columns),
            anchor_shift(preview.anchor_y, preview.rows, rows)};
}

void paint_pending_resize(const Painter& painter, const Rect& image, Vec2 cell, std::uint32_t columns,
                          std::uint32_t rows, const ResizePreview& preview) {
    const auto [dx, dy] = resize_shift(preview, columns, rows);
    const float left = image.min.x;
    const float top = image.min.y;
    const float right = image.max.x;
    const float bottom = image.max.y;
    // The shift tells where old cells land in the new canvas, so the new canvas starts that far
    // the other way from the image. With a shift of 2, cells 10 wide and the image at 100, it
    // starts at 80.
    const float px0 = left - static_cast<float>(dx) * cell.x;
    const float py0 = top - static_cast<float>(dy) * cell.y;
    const float px1 = px0 + static_cast<float>(preview.columns) * cell.x;
    const float py1 = py0 + static_cast<float>(preview.rows) * cell.y;

    if (image.width() > 0) {
        if (py0 > top) painter.rect_filled({{left, top}, {right, std::max(top, py0)}}, 0, canvas_colors::dim);
        if (py1 < bottom) painter.rect_filled({{left, std::min(bottom, py1)}, {right, bottom}}, 0, canvas_colors::dim);
        // The side strips span only the rows between the top and bottom bands. Dim is translucent,
        // so overlapping rectangles would darken the corners twice.
        const float band_top = std::max(top, py0);
        const float band_bottom = std::min(bottom, py1);
        if (band_bottom > band_top) {
            if (px0 > left)
                painter.rect_filled({{left, band_top}, {std::max(left, px0), band_bottom}}, 0, canvas_colors::dim);
            if (px1 < right)
                painter.rect_filled({{std::min(right, px1), band_top}, {right, band_bottom}}, 0, canvas_colors::dim);
        }
    }
    // The first point is repeated at the end to close the outline.
    const Vec2 outline[] = {{px0, py0}, {px1, py0}, {px1, py1}, {px0, py1}, {px0, py0}};
    painter.dashed_path(outline, {1, canvas_colors::accent}, 4, 4);
}

void paint_cell_ground(const Painter& painter, const Rect& cell, const std::optional<Rgb>& background,
                       bool show_transparency) {
    painter.rect_filled(cell, 0, canvas_colors::image);
    // A background hides the checkerboard even when transparency is shown. Since the squares are
    // fixed to the window, those in this cell line up with the ones on the canvas.
    if (background) {
        painter.rect_filled(cell, 0, Color32::rgb(background->r, background->g, background->b));
    } else if (show_transparency) {
        paint_checkerboard(painter, cell);
    }
}

Rect glyph_rect(const Rect& cell, std::uint32_t cell_width, std::uint32_t cell_height, bool square) {
    const std::uint32_t side = square ? std::max(cell_width, cell_height) : cell_width;
    // Points per font pixel. An 8 x 16 font in a square cell of 32 points has side 16 and k = 2;
    // the glyph is inset by 4 pixels, or 8 points, and measures 16 x 32. When not square, k comes
    // from the width alone, so the cell is expected to have the font's proportions.
    const float k = cell.width() / static_cast<float>(side);
    const float ox = square ? static_cast<float>((side - cell_width) / 2) : 0.0f;
    const float oy = square ? static_cast<float>((side - cell_height) / 2) : 0.0f;
    return Rect::from_size({cell.min.x + k * ox, cell.min.y + k * oy}, k * static_cast<float>(cell_width),
                           k * static_cast<float>(cell_height));
}

void paint_canvas_ground(const Painter& painter, const Rect& area, const Rect& image, const CanvasViewState& state) {
    painter.rect_filled(area, 0, canvas_colors::area);
    painter.rect_filled(image, 0, canvas_colors::image);
    if (state.show_transparency) paint_checkerboard(painter, image);
}

void paint_image_outline(const Painter& painter, const Rect& image) {
    // Drawn outside the rectangle so that it does not cover the edge pixels of the image.
    painter.rect_stroke(image, 0, {1, canvas_colors::image_outline}, StrokeKind::Outside);
}

void paint_canvas_marks(const Painter& painter, const Session& session, const CanvasView& view,
                        const CanvasViewState& state, const Rect& image, Vec2 cell) {
    if (state.show_grid) paint_grid(painter, image, cell);
    if (const std::optional<SelectionOutline> outline = session.selection_outline()) {
        const Rect from = cell_rect(image, cell, outline->x, outline->y);
        // Starts at the first cell's corner and ends at the far edge of the last one, so the whole
        // selection gets one outline; a width of 1 ends exactly where that cell does.
        const Rect rect{from.min,
                        {image.min.x + static_cast<float>(std::int64_t{outline->x} + outline->width) * cell.x,
                         image.min.y + static_cast<float>(std::int64_t{outline->y} + outline->height) * cell.y}};
        painter.rect_stroke(rect, 0, {1, canvas_colors::accent}, StrokeKind::Outside);
    }
    // The cursor is kept in the session separately from the tool, so it shows only while Text is
    // the left tool. It is stroked inside, leaving neighbouring cells uncovered.
    if (session.left_tool == Tool::Text && session.text_cursor) {
        painter.rect_stroke(cell_rect(image, cell, session.text_cursor->column, session.text_cursor->row), 0,
                            {2, canvas_colors::accent}, StrokeKind::Inside);
    }
    // The preview is compared with the document's present size, which the image and cell must
    // match.
    if (view.resize_preview) {
        paint_pending_resize(painter, image, cell, session.document.width, session.document.height,
                             *view.resize_preview);
    }
    // Painted last, so the other marks do not hide it. The cell is not clamped, so the outline can
    // appear in the margin around the image.
    if (view.hovered_cell) {
        painter.rect_stroke(cell_rect(image, cell, view.hovered_cell->column, view.hovered_cell->row), 0,
                            {1, canvas_colors::hover}, StrokeKind::Inside);
    }
}

void show_canvas_unavailable(UiContext& ui) {
    constexpr const char* message = "This canvas cannot be displayed. It can still be saved.";
    const Vec2 origin = cursor_position();
    const Vec2 available = available_space();
    const Vec2 size = layout_text_size(message);
    // The message is measured first, as centring needs its size: 300 points of text in 500 starts
    // 100 in. The bound of 0 keeps a message larger than the space at the origin instead of moving
    // it left or up.
    set_cursor_position(
        {origin.x + std::max(0.0f, (available.x - size.x) / 2), origin.y + std::max(0.0f, (available.y - size.y) / 2)});
    label(ui, message);
}

}  // namespace vorlatine
