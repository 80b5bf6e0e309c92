/*
 * Works out which cells a floating selection changes on screen and how each would look. The
 * block's cell range, widened by its origin when it was lifted, becomes a rectangle in points, is
 * cut to the image and the clip, and is turned back into cell indices. The session is then asked
 * about each cell left, so the work grows with what is visible and not with the size of the block.
 */
#include "vorlatine_app/canvas/floating.hpp"

#include <algorithm>
#include <cmath>

#include "vorlatine_app/ui/saturate.hpp"

namespace vorlatine {

namespace {

// A background index outside the palette leaves the background empty, and a glyph whose colour is
// outside it is dropped whole. With 16 colours, index 15 resolves and index 16 does not.
RgbCell resolved(const Cell& cell, const Palette& palette) {
    RgbCell look;
    if (cell.background && *cell.background < palette.size()) look.background = palette[*cell.background];
    if (cell.glyph && cell.glyph->color < palette.size())
        look.glyph = RgbGlyph{cell.glyph->id, palette[cell.glyph->color]};
    return look;
}

}  // namespace

FloatingCells floating_cells(const Session& session, const Rect& image, Vec2 cell, const Rect& clip) {
    FloatingCells result;
    if (!session.floating) return result;
    const FloatingSelection& block = *session.floating;
    const Document& document = session.document;
    // Set before the early return below, so the font is given even when no cell of the block is
    // visible.
    result.font = block.prepared_font ? *block.prepared_font : document.font;

    // 64 bits keep position plus size from overflowing for a block far off the canvas.
    std::int64_t x0 = block.x;
    std::int64_t y0 = block.y;
    std::int64_t x1 = x0 + block.clip.width;
    std::int64_t y1 = y0 + block.clip.height;
    // The range becomes the smallest one that holds both places: a block 3 wide lifted at column 2
    // and now at column 10 gives x0 = 2 and x1 = 13, with x1 exclusive. Cells between the two are
    // visited as well and skipped when the session has no preview for them.
    if (block.lifted) {
        x0 = std::min<std::int64_t>(x0, block.origin.x);
        y0 = std::min<std::int64_t>(y0, block.origin.y);
        x1 = std::max<std::int64_t>(x1, std::int64_t{block.origin.x} + block.origin.width);
        y1 = std::max<std::int64_t>(y1, std::int64_t{block.origin.y} + block.origin.height);
    }
    const Rect region{{image.min.x + static_cast<float>(x0) * cell.x, image.min.y + static_cast<float>(y0) * cell.y},
                      {image.min.x + static_cast<float>(x1) * cell.x, image.min.y + static_cast<float>(y1) * cell.y}};
    const Rect shown = region.intersect(image).intersect(clip);
    if (shown.is_empty() || document.width == 0 || document.height == 0) return result;

    // The saturating cast brings quotients too large for 32 bits into range before the index is
    // held at 0 or above.
    const auto first = [](float from, float origin, float side) {
        return std::max<std::int64_t>(0, saturate_cast<std::int32_t>(std::floor((from - origin) / side)));
    };
    // The index is inclusive. A far edge right on a cell border takes in the next cell too: 40
    // points at 10 a cell gives 4, which the cap lowers to 3 on a canvas of 4 columns.
    const auto last = [](float to, float origin, float side, std::uint32_t count) {
        return std::min<std::int64_t>(std::int64_t{count} - 1,
                                      saturate_cast<std::int32_t>(std::floor((to - origin) / side)));
    };
    const std::int64_t row0 = first(shown.min.y, image.min.y, cell.y);
    const std::int64_t row1 = last(shown.max.y, image.min.y, cell.y, document.height);
    const std::int64_t column0 = first(shown.min.x, image.min.x, cell.x);
    const std::int64_t column1 = last(shown.max.x, image.min.x, cell.x, document.width);
    for (std::int64_t row = row0; row <= row1; ++row) {
        for (std::int64_t column = column0; column <= column1; ++column) {
            // The narrowing loses nothing, since both bounds lie between 0 and the largest 32-bit
            // value whenever the loop runs.
            const auto x = static_cast<std::int32_t>(column);
            const auto y = static_cast<std::int32_t>(row);
            if (const std::optional<Cell> preview = session.floating_preview_cell(x, y)) {
                result.cells.push_back({x, y, resolved(*preview, document.palette)});
            }
        }
    }
    return result;
}

}  // namespace vorlatine
