#include <algorithm>

#include "vorlatine_core/session.hpp"

namespace vorlatine {

namespace {

// Where the old canvas lands along one axis: at the start, centred (rounded
// towards the start, so an odd shrink moves cells one further left or up) or
// at the end. Anchors past 2 count as the end.
std::int32_t anchor_offset(std::uint8_t anchor, std::uint32_t new_size, std::uint32_t old_size) {
    const std::int32_t difference = static_cast<std::int32_t>(new_size) - static_cast<std::int32_t>(old_size);
    switch (anchor) {
        case 0:
            return 0;
        case 1:
            return difference >> 1;
        default:
            return difference;
    }
}

std::size_t drawn_cells(const std::vector<Grid>& cels) {
    std::size_t count = 0;
    for (const Grid& cel : cels)
        count += static_cast<std::size_t>(
            std::count_if(cel.cells->begin(), cel.cells->end(), [](const Cell& c) { return !c.is_empty(); }));
    return count;
}

}  // namespace

std::expected<std::optional<CanvasResize>, DocumentError> Session::resize_canvas_op(std::uint32_t width,
                                                                                    std::uint32_t height,
                                                                                    std::uint8_t anchor_x,
                                                                                    std::uint8_t anchor_y) {
    if (width - 1 > max_canvas_size - 1 || height - 1 > max_canvas_size - 1)
        return std::unexpected(DocumentError{DocumentError::BadCanvasSize});
    if (width == document.width && height == document.height) return std::nullopt;

    cancel_floating();
    abandon_selection_drag();
    commit_palette_edit();
    // A stroke ends with its step; a grouped edit or glyph stroke carries on.
    if (gesture && gesture->pointer()) end_gesture();
    text_cursor.reset();
    selection.reset();

    const std::int32_t dx = anchor_offset(anchor_x, width, document.width);
    const std::int32_t dy = anchor_offset(anchor_y, height, document.height);
    std::vector<Grid> cels;
    cels.reserve(document.cels.size());
    for (const Grid& cel : document.cels) cels.push_back(cel.resized(width, height, dx, dy));
    const bool cropped = drawn_cells(cels) < drawn_cells(document.cels);
    return CanvasResize{ResizeCanvas{width, height, std::move(cels)}, cropped};
}

std::expected<bool, DocumentError> Session::apply_canvas_settings(std::uint32_t width, std::uint32_t height,
                                                                  std::uint8_t anchor_x, std::uint8_t anchor_y,
                                                                  CellShape shape) {
    auto resize = resize_canvas_op(width, height, anchor_x, anchor_y);
    if (!resize) return std::unexpected(resize.error());
    if (!*resize && shape == document.cell_shape) return false;
    commit_palette_edit();
    const bool cropped = *resize && (*resize)->cropped;
    record_as_one_step([&] {
        if (*resize) apply_edit(std::move((*resize)->op));
        if (shape != document.cell_shape) apply_edit(SetCellShape{shape});
    });
    return cropped;
}

Document Session::snapshot_document() const {
    Document copy = document.clone();
    // A backup taken during a colour drag keeps the committed colour.
    if (palette_edit && palette_edit->index < copy.palette.size())
        copy.palette[palette_edit->index] = palette_edit->saved;
    return copy;
}

}  // namespace vorlatine
