#pragma once
// The document: canvas, palette, shared font, layers, frames, tags and one cel
// per layer and frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/grid.hpp"
#include "vorlatine_core/region.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

inline constexpr std::uint32_t max_canvas_size = 1024;
// The size in cells of a new drawing.
inline constexpr std::uint32_t default_canvas_width = 80;
inline constexpr std::uint32_t default_canvas_height = 25;

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::vector<Rgb>;

// The 64 colours of a new document, as 0x00RRGGBB words.
extern const std::uint32_t default_palette_words[64];
Palette default_palette();

// How many entries of the palette a cell can name: all of them, up to
// max_palette_size, as the value past those means "no colour" in a cell.
inline std::size_t nameable_colors(const Palette& palette) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(palette.size(), max_palette_size));
}

// The longest layer or tag name, in bytes: far past any name a person gives, and past the longest a name could
// be in a project whose longest line was its widest cel row, so that every such project still reads.
inline constexpr std::size_t max_name_bytes = 65536;

// "a name holds at most {} bytes" for a name longer than max_name_bytes, else none.
std::optional<std::string> name_length_error(std::string_view name);

struct Layer {
    std::string name;
    bool visible = true;
    bool locked = false;
    bool operator==(const Layer&) const = default;
};

struct Frame {
    std::uint32_t duration_ms = 100;
    bool operator==(const Frame&) const = default;
};

// A named, inclusive range of frames.
struct Tag {
    std::string name;
    std::size_t from = 0;
    std::size_t to = 0;
    bool fits(std::size_t frame_count) const { return from <= to && to < frame_count; }
};

enum class CellShape : std::uint8_t { Native = 0, Square = 1 };

struct OpError;  // vorlatine_core/op.hpp

struct DocumentError {
    enum Kind { BadCanvasSize, NoLayer, NoFrame, CelCount, CelSize, UnknownGlyph, UnknownColor, BadTag };
    Kind kind;
    std::uint64_t value = 0;  // the glyph, the colour or the tag position

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const DocumentError&) const = default;
};

// The first part of a cell that does not fit a document: its glyph missing
// from the font, then its glyph colour, then its background beyond the palette.
struct CellFault {
    enum Kind { UnknownGlyph, UnknownColor };
    Kind kind;
    std::uint32_t value = 0;  // the glyph or the colour
};

// Checks cells against a font and a palette length. Drawings come in runs of
// one glyph, so the last glyph found in the font is remembered; a check of
// many cells with many glyphs looks them up in a GlyphIdSet, built once the
// remembered glyph has missed often enough to pay for it.
class CellCheck {
public:
    CellCheck(const Font& font, std::size_t palette_size) : font_(&font), colors_(palette_size) {}

    bool known_glyph(GlyphId id) {
        if (has_known_ && known_ == id) return true;
        bool found;
        if (ids_) {
            found = ids_->contains(id);
        } else {
            found = font_->contains_glyph(id);
            if (++misses_ == misses_before_set) ids_.emplace(*font_);
        }
        if (!found) return false;
        known_ = id;
        has_known_ = true;
        return true;
    }

    std::optional<CellFault> operator()(const Cell& cell) {
        if (cell.glyph) {
            if (!known_glyph(cell.glyph->id)) return CellFault{CellFault::UnknownGlyph, cell.glyph->id};
            if (cell.glyph->color >= colors_) return CellFault{CellFault::UnknownColor, cell.glyph->color};
        }
        if (cell.background && *cell.background >= colors_) return CellFault{CellFault::UnknownColor, *cell.background};
        return std::nullopt;
    }

private:
    static constexpr std::uint32_t misses_before_set = 64;

    const Font* font_;
    std::size_t colors_;
    // A flag beside a plain value rather than an optional: GCC cannot follow an
    // optional's engaged flag across the inlined checks of a long cell loop.
    bool has_known_ = false;
    GlyphId known_ = 0;
    std::uint32_t misses_ = 0;
    std::optional<GlyphIdSet> ids_;
};

// A layer index and the cell that stands in for that layer's cell while
// compositing one position (the floating selection's preview).
using CellSubstitute = std::pair<std::size_t, Cell>;

struct Document {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    CellShape cell_shape = CellShape::Native;
    Palette palette;
    Shared<Font> font;
    std::vector<Layer> layers;
    std::vector<Frame> frames;
    std::vector<Tag> tags;
    std::vector<Grid> cels;  // cel of layer l in frame f at f * layers.size() + l

    // One layer "Layer 1", one frame of 100 ms, the default palette, native cells.
    static std::expected<Document, DocumentError> create(std::uint32_t width, std::uint32_t height, Shared<Font> font);
    static std::expected<Document, DocumentError> from_parts(std::uint32_t width, std::uint32_t height,
                                                             CellShape cell_shape, Palette palette, Shared<Font> font,
                                                             std::vector<Layer> layers, std::vector<Frame> frames,
                                                             std::vector<Tag> tags, std::vector<Grid> cels);

    // As from_parts for cels whose every cell was checked against the font and
    // the palette already, as a reader checks each cell it reads: the same
    // rules, without a second walk over the cells.
    static std::expected<Document, DocumentError> from_parts_with_checked_cells(
        std::uint32_t width, std::uint32_t height, CellShape cell_shape, Palette palette, Shared<Font> font,
        std::vector<Layer> layers, std::vector<Frame> frames, std::vector<Tag> tags, std::vector<Grid> cels);

    // The first broken rule, checked in this order: canvas size, a layer, a
    // frame, the cel count, then each cel's size and cells, then the tags.
    std::expected<void, DocumentError> validate() const { return validate_rules(true); }

    // A copy that shares the font and every cel's cells.
    Document clone() const { return *this; }

    std::size_t cel_index(std::size_t layer, std::size_t frame) const { return frame * layers.size() + layer; }
    const Grid* cel(std::size_t layer, std::size_t frame) const;
    Grid* cel_mut(std::size_t layer, std::size_t frame);

    // What the visible layers of a frame show at (x, y): topmost glyph, topmost
    // background, and a background hides the glyphs below it.
    std::optional<Cell> composite_cell(std::size_t frame, std::int32_t x, std::int32_t y,
                                       const std::optional<CellSubstitute>& substitute = std::nullopt) const;

    // The cels of a frame's visible layers, topmost first: what compositing
    // walks. None when the frame is missing or one of them lacks the canvas size.
    std::optional<std::vector<const Grid*>> visible_cels(std::size_t frame) const;

    // The composite of a rectangle of a frame as a new grid.
    std::optional<Grid> flatten_region(std::size_t frame, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                       std::uint32_t height) const;

    // Whether cels to insert fit: the expected count, the canvas size, known
    // glyphs and colours. Defined with the ops (op.cpp).
    std::expected<void, OpError> check_cels(const std::vector<Grid>& new_cels, std::size_t expected_count) const;
    // Every canvas position where any cel (hidden layers included) uses the glyph.
    ChangedRegion glyph_region(GlyphId glyph) const;

private:
    std::expected<void, DocumentError> validate_rules(bool check_cells) const;
};

// What the layers show together at one column, given where each visible
// layer's row starts, topmost first: the compositing rule of
// Document::composite_cell.
inline Cell composite_of(const std::vector<const Cell*>& rows, std::size_t column) {
    Cell shown;
    for (const Cell* row : rows) {
        const Cell& c = row[column];
        if (!shown.glyph) shown.glyph = c.glyph;
        if (c.background) {
            shown.background = c.background;
            break;
        }
    }
    return shown;
}

// Where row `row` of each of the cels starts (cels of one width).
inline void cel_rows(const std::vector<const Grid*>& cels, std::uint32_t row, std::vector<const Cell*>& rows) {
    rows.resize(cels.size());
    for (std::size_t l = 0; l < cels.size(); ++l) rows[l] = cels[l]->cells->data() + std::size_t{row} * cels[l]->width;
}

// The first palette entry equal to `color`, or none.
std::optional<ColorId> palette_index(const Palette& palette, Rgb color);

// "RRGGBB" with exactly six hexadecimal digits, nothing around them.
std::optional<Rgb> parse_hex_color(std::string_view text);

bool cels_equal(const std::vector<Grid>& a, const std::vector<Grid>& b);
bool tags_equal(const std::vector<Tag>& a, const std::vector<Tag>& b);

}  // namespace vorlatine
