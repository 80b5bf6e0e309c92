#pragma once
// Reversible edits of a document. Applying an op yields the op that undoes it,
// so undo and redo are nothing but applying inverses.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/region.hpp"

namespace vorlatine {

// One entry of a cell write; in an inverse it holds the cell that was there.
struct CellChange {
    Cell cell;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CellChange&) const = default;
};

// Inserts (`insert`) or removes the frame at `index`. An insertion carries the
// frame's cels, bottom layer first; `tags` is the whole tag list afterwards.
struct FrameChange {
    std::size_t index = 0;
    bool insert = false;
    std::uint32_t duration_ms = 0;
    std::vector<Grid> cels;
    std::vector<Tag> tags;
};

// Inserts `layer` at `index` with one cel per frame, or removes the layer at
// `index` when `layer` is absent.
struct LayerChange {
    std::size_t index = 0;
    std::optional<Layer> layer;
    std::vector<Grid> cels;
};

struct ReorderFrame {
    std::size_t from = 0;
    std::size_t to = 0;
    std::vector<Tag> tags;
};

struct ReorderLayer {
    std::size_t from = 0;
    std::size_t to = 0;
};

struct SetFrameDuration {
    std::size_t frame = 0;
    std::uint32_t duration_ms = 0;
};

struct SetLayer {
    std::size_t layer = 0;
    std::string name;
    bool visible = true;
    bool locked = false;
};

struct SetCells {
    std::vector<CellChange> changes;
    std::size_t layer = 0;
    std::size_t frame = 0;
};

struct SetPaletteEntry {
    std::uint32_t index = 0;
    Rgb color;
};

// A pixel index (row x cell width + column) and its value.
using PixelValue = std::pair<std::uint32_t, std::uint8_t>;

struct SetGlyphPixels {
    GlyphId glyph = 0;
    std::vector<PixelValue> pixels;
};

struct SetFont {
    Shared<Font> font;
};

struct ResizeCanvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Grid> cels;  // the whole new cel list, in document order
};

struct SetCellShape {
    CellShape shape = CellShape::Native;
};

// The twelve kinds in their fixed order (the variant index is the kind's number).
struct Op : std::variant<FrameChange, LayerChange, ReorderFrame, ReorderLayer, SetFrameDuration, SetLayer, SetCells,
                         SetPaletteEntry, SetGlyphPixels, SetFont, ResizeCanvas, SetCellShape> {
    using variant::variant;
};

struct AppliedOp {
    Op inverse;            // always of the same kind
    ChangedRegion region;  // cells whose composited look may have changed
    bool changed = false;  // false: the inverse does nothing and the region is Empty
};

// A refusal of an op; the document is unchanged. Never shown to the user.
struct OpError {
    enum Kind { IndexOutOfRange, OutsideBounds, UnknownGlyph, UnknownColor, CelsMismatch };
    Kind kind;
    std::uint32_t value = 0;  // the glyph, the colour or the number of cels given

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const OpError&) const = default;
};

// Applies the op, or refuses it before the first write.
std::expected<AppliedOp, OpError> apply_op(Document& document, Op op);

// Finds the region of a glyph in a document as Document::glyph_region does.
using GlyphRegionOf = std::function<ChangedRegion(const Document&, GlyphId)>;

// apply_op with the region of a SetGlyphPixels found by `glyph_region`, for a
// caller that knows a faster way to it than reading every cell (GlyphIndex).
std::expected<AppliedOp, OpError> apply_op(Document& document, Op op, const GlyphRegionOf& glyph_region);

// Cells keyed by (row, column); ordered so that changes come out row-major.
using CellsByRow = std::map<std::pair<std::int32_t, std::int32_t>, Cell>;

// The entries that would really change the grid, in (row, column) order.
// Positions outside the grid pass through, so a SetCells built from them is refused.
std::vector<CellChange> changed_cells(const CellsByRow& cells, const Grid& grid);

}  // namespace vorlatine
