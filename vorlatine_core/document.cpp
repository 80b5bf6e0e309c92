/*
 * Builds and checks documents, reads composited cells from them, and holds small helpers for
 * palettes, names and comparisons. Documents made from parts pass through one set of rules before
 * the caller gets them, and the readers rely on those rules, above all on one cel per layer and
 * frame. Compositing goes from the last layer down to the first and skips hidden ones. Bad input
 * is reported through expected or optional results; a cel list that contradicts the layer and
 * frame counts counts as a broken invariant instead.
 */
#include "vorlatine_core/document.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlatine_core/invariant.hpp"

namespace vorlatine {

const std::uint32_t default_palette_words[64] = {
    0x2e222f, 0x3e3546, 0x625565, 0x966c6c, 0xab947a, 0x694f62, 0x7f708a, 0x9babb2, 0xc7dcd0, 0xffffff, 0x6e2727,
    0xb33831, 0xea4f36, 0xf57d4a, 0xae2334, 0xe83b3b, 0xfb6b1d, 0xf79617, 0xf9c22b, 0x7a3045, 0x9e4539, 0xcd683d,
    0xe6904e, 0xfbb954, 0x4c3e24, 0x676633, 0xa2a947, 0xd5e04b, 0xfbff86, 0x165a4c, 0x239063, 0x1ebc73, 0x91db69,
    0xcddf6c, 0x313638, 0x374e4a, 0x547e64, 0x92a984, 0xb2ba90, 0x0b5e65, 0x0b8a8f, 0x0eaf9b, 0x30e1b9, 0x8ff8e2,
    0x323353, 0x484a77, 0x4d65b4, 0x4d9be6, 0x8fd3ff, 0x45293f, 0x6b3e75, 0x905ea9, 0xa884f3, 0xeaaded, 0x753c54,
    0xa24b6f, 0xcf657f, 0xed8099, 0x831c5d, 0xc32454, 0xf04f78, 0xf68181, 0xfca790, 0xfdcbb0,
};

Palette default_palette() {
    Palette p;
    p.reserve(64);
    // Each cast keeps the low 8 bits, so a word 0x123456 splits into 0x12, 0x34 and 0x56.
    for (std::uint32_t w : default_palette_words)
        p.push_back(
            Rgb{static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
    return p;
}

// What `value` means depends on the kind: a glyph id, a colour id or the index of a tag. The other
// kinds ignore it.
ErrorText DocumentError::describe() const {
    switch (kind) {
        case BadCanvasSize:
            return {fmt::format("canvas must be 1 to {} cells per side", max_canvas_size), "BadCanvasSize"};
        case NoLayer:
            return {"a document needs at least one layer", "NoLayer"};
        case NoFrame:
            return {"a document needs at least one frame", "NoFrame"};
        case CelCount:
            return {"expected one cel per layer and frame", "CelCount"};
        case CelSize:
            return {"a cel does not match the canvas size", "CelSize"};
        case UnknownGlyph:
            return {fmt::format("unknown glyph {}", value),
                    "UnknownGlyph(" + glyph_id_debug(static_cast<GlyphId>(value)) + ")"};
        case UnknownColor:
            return {fmt::format("unknown color {}", value),
                    "UnknownColor(" + color_id_debug(static_cast<ColorId>(value)) + ")"};
        case BadTag:
            return {fmt::format("tag {} does not fit the frames", value), fmt::format("BadTag({})", value)};
    }
    return {};
}

std::expected<Document, DocumentError> Document::create(std::uint32_t width, std::uint32_t height, Shared<Font> font) {
    // The subtraction is unsigned, so a side of 0 wraps to 4294967295 and fails the same test as
    // one that is too large. A side equal to the maximum passes.
    if (width - 1 >= max_canvas_size || height - 1 >= max_canvas_size)
        return std::unexpected(DocumentError{DocumentError::BadCanvasSize});
    Document doc;
    doc.width = width;
    doc.height = height;
    doc.palette = default_palette();
    doc.font = std::move(font);
    doc.layers.push_back(Layer{"Layer 1", true, false});
    doc.frames.push_back(Frame{100});
    // One layer times one frame needs exactly one cel, so the new document already meets the count
    // rule of validate_rules.
    doc.cels.push_back(Grid::create(width, height));
    return doc;
}

namespace {

// Takes the document by value and moves it into the result, so a rejected one is destroyed here
// and the caller receives only the error.
template <class Validate>
std::expected<Document, DocumentError> assembled(Document doc, Validate&& validate) {
    if (auto ok = validate(doc); !ok) return std::unexpected(ok.error());
    return doc;
}

}  // namespace

std::expected<Document, DocumentError> Document::from_parts(std::uint32_t width, std::uint32_t height,
                                                            CellShape cell_shape, Palette palette, Shared<Font> font,
                                                            std::vector<Layer> layers, std::vector<Frame> frames,
                                                            std::vector<Tag> tags, std::vector<Grid> cels) {
    // The values are matched to the members of Document by position, so this list must follow
    // their declaration order.
    return assembled(Document{width, height, cell_shape, std::move(palette), std::move(font), std::move(layers),
                              std::move(frames), std::move(tags), std::move(cels)},
                     [](const Document& doc) { return doc.validate_rules(true); });
}

// Skips only the scan of the single cells. The caller must already know that their glyphs exist in
// the font and their colours in the palette; sizes, counts and tags are still checked.
std::expected<Document, DocumentError> Document::from_parts_with_checked_cells(
    std::uint32_t width, std::uint32_t height, CellShape cell_shape, Palette palette, Shared<Font> font,
    std::vector<Layer> layers, std::vector<Frame> frames, std::vector<Tag> tags, std::vector<Grid> cels) {
    return assembled(Document{width, height, cell_shape, std::move(palette), std::move(font), std::move(layers),
                              std::move(frames), std::move(tags), std::move(cels)},
                     [](const Document& doc) { return doc.validate_rules(false); });
}

std::expected<void, DocumentError> Document::validate_rules(bool check_cells) const {
    using E = DocumentError;
    if (width - 1 >= max_canvas_size || height - 1 >= max_canvas_size) return std::unexpected(E{E::BadCanvasSize});
    // Empty lists are refused before the count is compared, since 0 layers x 5 frames would match
    // an empty cel list.
    if (layers.empty()) return std::unexpected(E{E::NoLayer});
    if (frames.empty()) return std::unexpected(E{E::NoFrame});
    // For example, 2 layers and 3 frames need 6 cels.
    if (cels.size() != layers.size() * frames.size()) return std::unexpected(E{E::CelCount});
    CellCheck check(*font, palette.size());
    for (const Grid& cel : cels) {
        if (cel.width != width || cel.height != height) return std::unexpected(E{E::CelSize});
        // The size of each cel is checked in both modes; this skips just the walk over its cells.
        if (!check_cells) continue;
        for (const Cell& c : *cel.cells)
            if (const auto fault = check(c))
                return std::unexpected(
                    E{fault->kind == CellFault::UnknownGlyph ? E::UnknownGlyph : E::UnknownColor, fault->value});
    }
    // The error carries the index of the first tag that does not fit, not its name.
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (!tags[i].fits(frames.size())) return std::unexpected(E{E::BadTag, i});
    return {};
}

const Grid* Document::cel(std::size_t layer, std::size_t frame) const {
    if (layer >= layers.size() || frame >= frames.size()) return nullptr;
    const std::size_t index = cel_index(layer, frame);
    // The layer and frame are in range at this point, so a missing entry means the document itself
    // is inconsistent, which differs from a caller asking for too much.
    if (index >= cels.size()) broken_invariant("cel list does not match the layer and frame counts");
    return &cels[index];
}

// Reuses the range checks of the const version. Dropping const is valid because this document is
// not const here. The pointer is lost once the cel vector reallocates.
Grid* Document::cel_mut(std::size_t layer, std::size_t frame) {
    return const_cast<Grid*>(std::as_const(*this).cel(layer, frame));
}

// The topmost visible glyph wins, and the search ends at the first background. With glyph A and no
// background above a cell with glyph B and background 5, the result is A on 5. A background also
// hides the glyphs of the layers below it. The substitute stands in for the cell of one layer, and
// has no effect if that layer is hidden.
std::optional<Cell> Document::composite_cell(std::size_t frame, std::int32_t x, std::int32_t y,
                                             const std::optional<CellSubstitute>& substitute) const {
    // Negative coordinates are ruled out before the casts, which would turn them into large
    // unsigned numbers.
    if (frame >= frames.size() || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= width ||
        static_cast<std::uint32_t>(y) >= height)
        return std::nullopt;
    Cell result;
    // The test comes before the decrement, so 3 layers are visited as 2, 1, 0 and the loop also
    // ends properly with none.
    for (std::size_t l = layers.size(); l-- > 0;) {
        if (!layers[l].visible) continue;
        const Cell* c;
        if (substitute && substitute->first == l) {
            c = &substitute->second;
        } else {
            c = cel(l, frame)->get(x, y);
            if (!c) return std::nullopt;
        }
        if (!result.glyph) result.glyph = c->glyph;
        if (c->background) {
            result.background = c->background;
            break;
        }
    }
    return result;
}

// The order is top to bottom. If every layer is hidden the list is empty, which is a valid result
// and not the same as nullopt.
std::optional<std::vector<const Grid*>> Document::visible_cels(std::size_t frame) const {
    if (frame >= frames.size()) return std::nullopt;
    std::vector<const Grid*> visible;
    for (std::size_t l = layers.size(); l-- > 0;) {
        if (!layers[l].visible) continue;
        const Grid* g = cel(l, frame);
        if (g->width != width || g->height != height) return std::nullopt;
        visible.push_back(g);
    }
    return visible;
}

std::optional<Grid> Document::flatten_region(std::size_t frame, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                             std::uint32_t h) const {
    // The sums are made in 64 bits: in 32 bits, x = 4294967295 with w = 2 would wrap to 1 and
    // pass. After this test the loop bounds below cannot wrap.
    if (w == 0 || h == 0 || std::uint64_t{x} + w > width || frame >= frames.size() || std::uint64_t{y} + h > height)
        return std::nullopt;
    const std::optional<std::vector<const Grid*>> visible = visible_cels(frame);
    if (!visible) return std::nullopt;
    std::vector<Cell> out;
    out.reserve(std::size_t{w} * h);
    // Declared outside the loop so that its storage can be used again for each row.
    std::vector<const Cell*> rows;
    for (std::uint32_t row = y; row < y + h; ++row) {
        cel_rows(*visible, row, rows);
        for (std::uint32_t col = x; col < x + w; ++col) out.push_back(composite_of(rows, col));
    }
    return Grid::from_cells(std::move(out), w, h);
}

std::optional<ColorId> palette_index(const Palette& palette, Rgb color) {
    // Only the leading part of the palette that an id can name is searched, so the cast below
    // keeps the index intact. Of equal colours the lowest index is returned.
    const auto end = palette.begin() + std::ptrdiff_t(nameable_colors(palette));
    const auto found = std::find(palette.begin(), end, color);
    if (found == end) return std::nullopt;
    return static_cast<ColorId>(found - palette.begin());
}

// Returns the message when the name is too long and nothing when it fits. The limit counts bytes,
// so in UTF-8 a name with accented letters reaches it with fewer characters.
std::optional<std::string> name_length_error(std::string_view name) {
    if (name.size() <= max_name_bytes) return std::nullopt;
    return fmt::format("a name holds at most {} bytes", max_name_bytes);
}

// Takes exactly six digits in either case and no leading #. "1a2B3c" gives the digits 1, 10, 2,
// 11, 3, 12 and so the bytes 26, 43 and 60.
std::optional<Rgb> parse_hex_color(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    std::uint8_t v[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            v[i] = static_cast<std::uint8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v[i] = static_cast<std::uint8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v[i] = static_cast<std::uint8_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return Rgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
               static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

bool cels_equal(const std::vector<Grid>& a, const std::vector<Grid>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The sides are compared as well as the cells, because 2 x 3 and 3 x 2 grids both hold six
        // cells.
        if (a[i].width != b[i].width || a[i].height != b[i].height) return false;
        // Grids that share their storage are equal without a look at the cells; the full
        // comparison runs only for separate storage.
        if (!a[i].cells.same(b[i].cells) && *a[i].cells != *b[i].cells) return false;
    }
    return true;
}

// Order matters: the same tags in a different sequence count as different.
bool tags_equal(const std::vector<Tag>& a, const std::vector<Tag>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].from != b[i].from || a[i].to != b[i].to) return false;
    return true;
}

}  // namespace vorlatine
