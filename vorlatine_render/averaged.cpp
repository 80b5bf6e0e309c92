#include "vorlatine_render/averaged.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorlatine_core/ceil_div.hpp"
#include "vorlatine_render/cell_paint.hpp"

namespace vorlatine {

namespace {

// Where blocks never straddle cells (d divides both cell sides) every cell of a glyph has the same lit count in
// each of its blocks: the counts of its (width / d) x (height / d) blocks, in rows.
struct BlockLayout {
    std::uint32_t d = 1;
    CellGeometry geo;
};

// The lit pixels of each glyph bitmap, made when a glyph is first met: a summed-area table, whose entry (x, y)
// counts the lit pixels of [0, x) x [0, y) so that any rectangle costs four reads, or with a block layout the
// count of each block of a cell.
class GlyphCounts {
public:
    GlyphCounts(const Font& font, std::optional<BlockLayout> blocks)
        : font_(&font),
          stride_(font.cell_width + 1),
          size_(std::size_t{stride_} * (font.cell_height + 1)),
          blocks_(blocks) {
        // Identifiers are handed out from 0 upwards: a direct table unless they are sparse.
        if (!font.id_map.empty() && font.id_map.rbegin()->first < 4 * font.glyphs.size() + 64) {
            direct_.assign(font.id_map.rbegin()->first + 1, unmade);
        }
    }

    std::uint32_t stride() const { return stride_; }

    // The table of a glyph of the font, or null.
    const std::uint16_t* find(GlyphId id) {
        std::int64_t* slot = nullptr;
        if (!direct_.empty()) {
            if (id >= direct_.size()) return nullptr;
            slot = &direct_[id];
        } else {
            slot = &sparse_.try_emplace(id, unmade).first->second;
        }
        if (*slot == unmade) *slot = make(id);
        return *slot < 0 ? nullptr : tables_[static_cast<std::size_t>(*slot)].data();
    }

private:
    static constexpr std::int64_t unmade = -2;
    static constexpr std::int64_t missing = -1;

    std::int64_t make(GlyphId id) {
        const Glyph* glyph = font_->glyph(id);
        if (glyph == nullptr) return missing;
        const auto at = static_cast<std::int64_t>(tables_.size());
        // A table of its own: handed-out tables stay where they are as more are made.
        std::vector<std::uint16_t>& sums = blocks_ ? scratch_ : tables_.emplace_back();
        sums.assign(size_, 0);
        const std::uint8_t* bits = glyph->bitmap->data();
        const std::uint32_t width = font_->cell_width, height = font_->cell_height;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint16_t row = 0;
            for (std::uint32_t x = 0; x < width; ++x) {
                row = static_cast<std::uint16_t>(row + (bits[std::size_t{y} * width + x] != 0 ? 1 : 0));
                sums[std::size_t{y + 1} * stride_ + x + 1] =
                    static_cast<std::uint16_t>(sums[std::size_t{y} * stride_ + x + 1] + row);
            }
        }
        if (!blocks_) return at;
        const CellGeometry& geo = blocks_->geo;
        const std::uint32_t d = blocks_->d;
        std::vector<std::uint16_t>& counts = tables_.emplace_back();
        counts.reserve(std::size_t{geo.width / d} * (geo.height / d));
        // The glyph coordinate range of cell pixels [from, from + d), clipped to the glyph.
        const auto clip = [d](std::uint32_t from, std::uint32_t at, std::uint32_t size) {
            const std::uint32_t a = std::clamp(from, at, at + size), b = std::clamp(from + d, at, at + size);
            return std::pair{a - at, b - at};
        };
        for (std::uint32_t by = 0; by < geo.height; by += d) {
            const auto [y0, y1] = clip(by, geo.glyph_y, geo.font_height);
            for (std::uint32_t bx = 0; bx < geo.width; bx += d) {
                const auto [x0, x1] = clip(bx, geo.glyph_x, geo.font_width);
                counts.push_back(static_cast<std::uint16_t>(
                    sums[std::size_t{y1} * stride_ + x1] + sums[std::size_t{y0} * stride_ + x0] -
                    sums[std::size_t{y1} * stride_ + x0] - sums[std::size_t{y0} * stride_ + x1]));
            }
        }
        return at;
    }

    const Font* font_;
    std::uint32_t stride_;
    std::size_t size_;
    std::optional<BlockLayout> blocks_;
    std::vector<std::int64_t> direct_;
    std::unordered_map<GlyphId, std::int64_t> sparse_;
    std::vector<std::vector<std::uint16_t>> tables_;
    std::vector<std::uint16_t> scratch_;
};

// A composited cell as the averaging needs it: its glyph's counts (null when no glyph pixel can light) and
// colour, and its background (when it has one).
// Both colours are kept as opaque pixels in memory order, and with a channel in each 16-bit lane for the mean of
// two.
struct CountedCell {
    const std::uint16_t* counts = nullptr;
    std::uint64_t glyph_lanes = 0;
    std::uint64_t background_lanes = 0;
    std::uint32_t glyph_word = 0;
    std::uint32_t background_word = 0;
    bool has_background = false;
};

std::uint64_t lanes(Rgb c) { return std::uint64_t{c.r} | std::uint64_t{c.g} << 16 | std::uint64_t{c.b} << 32; }

// Channel k (red, green, blue) of a colour in lanes.
std::uint64_t channel(std::uint64_t lanes, int k) { return (lanes >> (16 * k)) & 0xFFFF; }

// A palette entry as the cells keep it.
struct PaletteColor {
    std::uint64_t lanes;
    std::uint32_t word;
};

// The part of one block side that lies in one cell: the cell (from the first sampled one), how many pixels,
// and the glyph bitmap coordinates it covers, [glyph_from, glyph_to), empty when it misses the glyph.
struct Span {
    std::uint32_t cell = 0;
    std::uint32_t pixels = 0;
    std::uint32_t glyph_from = 0;
    std::uint32_t glyph_to = 0;
};

// The spans of every output pixel along one axis, flattened: those of output i are [first[i], first[i + 1]).
struct Spans {
    std::vector<Span> spans;
    std::vector<std::uint32_t> first;
    std::uint32_t first_cell = 0;
    std::uint32_t end_cell = 0;
};

Spans spans_of(std::uint64_t from, std::uint64_t to, std::uint64_t d, std::uint32_t full, std::uint32_t cell,
               std::uint32_t glyph_at, std::uint32_t glyph_size) {
    Spans result;
    result.first_cell = static_cast<std::uint32_t>(std::min<std::uint64_t>(from * d, full - 1) / cell);
    result.first.reserve(to - from + 1);
    for (std::uint64_t o = from; o < to; ++o) {
        result.first.push_back(static_cast<std::uint32_t>(result.spans.size()));
        const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(full, (o + 1) * d));
        for (auto s = static_cast<std::uint32_t>(std::min<std::uint64_t>(full, o * d)); s < end;) {
            const std::uint32_t index = s / cell, start = index * cell;
            const std::uint32_t stop = std::min(end, start + cell);
            const std::uint32_t g0 = std::max(s - start, glyph_at), g1 = std::min(stop - start, glyph_at + glyph_size);
            Span span{index - result.first_cell, stop - s, 0, 0};
            if (g0 < g1) {
                span.glyph_from = g0 - glyph_at;
                span.glyph_to = g1 - glyph_at;
            }
            result.spans.push_back(span);
            result.end_cell = index + 1;
            s = stop;
        }
    }
    result.first.push_back(static_cast<std::uint32_t>(result.spans.size()));
    return result;
}

// The cells of the rows the blocks sample, composited a row at a time as the blocks move down, so that no row is
// made twice and only the few rows one block spans are kept.
class CountedRows {
public:
    CountedRows(const Document& document, const std::vector<const Grid*>& visible, GlyphCounts& counts,
                std::uint32_t first_column, std::uint32_t columns, std::uint32_t kept)
        : visible_(&visible),
          counts_(&counts),
          first_column_(first_column),
          rows_(kept, std::vector<CountedCell>(columns)),
          held_(kept, none) {
        for (const Rgb& c : document.palette) palette_.push_back({lanes(c), packed(opaque(c))});
    }

    const CountedCell* row(std::uint32_t row) {
        const std::size_t slot = row % rows_.size();
        std::vector<CountedCell>& cells = rows_[slot];
        if (held_[slot] == row) return cells.data();
        held_[slot] = row;
        cel_rows(*visible_, row, layer_rows_);
        const std::size_t colors = palette_.size();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The compositing rule of composite_of, without building the cell: the topmost glyph, the topmost
            // background, and a background hides the glyphs below it.
            const std::size_t column = first_column_ + i;
            const Cell* glyph = nullptr;
            const Cell* background = nullptr;
            for (const Cell* layer : layer_rows_) {
                const Cell& cell = layer[column];
                if (glyph == nullptr && cell.glyph) glyph = &cell;
                if (cell.background) {
                    background = &cell;
                    break;
                }
            }
            CountedCell& counted = cells[i];
            counted.counts = nullptr;
            counted.has_background = false;
            if (glyph != nullptr && glyph->glyph->color < colors) {
                counted.counts = counts_->find(glyph->glyph->id);
                const PaletteColor& c = palette_[glyph->glyph->color];
                counted.glyph_word = c.word;
                counted.glyph_lanes = c.lanes;
            }
            if (background != nullptr && *background->background < colors) {
                const PaletteColor& c = palette_[*background->background];
                counted.has_background = true;
                counted.background_word = c.word;
                counted.background_lanes = c.lanes;
            }
        }
        return cells.data();
    }

private:
    static constexpr std::uint32_t none = 0xFFFFFFFF;
    const std::vector<const Grid*>* visible_;
    GlyphCounts* counts_;
    std::uint32_t first_column_;
    std::vector<std::vector<CountedCell>> rows_;
    std::vector<std::uint32_t> held_;
    std::vector<const Cell*> layer_rows_;
    std::vector<PaletteColor> palette_;
};

// Rounded division by a count of at most d^2 pixels: a multiply by a reciprocal where that is exact (every
// numerator here is below 256 (n + 1) and n below 4096), a division otherwise.
class Rounding {
public:
    explicit Rounding(std::uint64_t most) : exact_(most < 4096) {
        if (!exact_) return;
        reciprocal_.resize(most + 1, 0);
        for (std::uint64_t n = 1; n <= most; ++n) reciprocal_[n] = (std::uint64_t{1} << 32) / n + 1;
    }
    std::uint32_t operator()(std::uint64_t sum, std::uint64_t n) const {
        const std::uint64_t x = sum + n / 2;
        return static_cast<std::uint32_t>(exact_ ? (x * reciprocal_[n]) >> 32 : x / n);
    }

private:
    bool exact_;
    std::vector<std::uint64_t> reciprocal_;
};

// What both pixel loops share.
struct Averaging {
    CountedRows& cells;
    std::uint32_t stride;
    std::uint64_t block;  // pixels of a whole block, d^2
    Rounding rounded;
    std::vector<std::uint8_t> alpha_of;  // the alpha of a block with n opaque pixels, while d^2 is small
    std::uint32_t lane_shift = 0;        // log2 of d^2 when d^2 is a power of two from 2 to 256, else 0

    std::uint8_t alpha(std::uint64_t n) const {
        return alpha_of.empty() ? static_cast<std::uint8_t>(rounded(255 * n, block)) : alpha_of[n];
    }
};

// Blocks inside single cells: each output pixel takes its lit count from its glyph's block counts, and is one
// colour, or the mean of two in a cell with a background, so that hardly any pixel divides. A cell's blocks are
// written for all the output rows it spans at once, so that what each cell costs beyond its pixels is paid once.
void average_aligned(const Averaging& a, const ReducedRect& rect, std::uint32_t blocks_across,
                     std::uint32_t blocks_down, std::uint8_t* out, std::size_t row_pixels) {
    const std::uint32_t first_cell = rect.x / blocks_across, x_end = rect.x + rect.width;
    const std::uint32_t end_cell = (x_end - 1) / blocks_across + 1;
    const std::uint32_t y_end = rect.y + rect.height;
    const std::size_t row_bytes = row_pixels * 4;
    const std::uint64_t half = (a.block / 2) * lanes(Rgb{1, 1, 1});
    for (std::uint32_t y = rect.y; y < y_end;) {
        const std::uint32_t cell_row = y / blocks_down;
        const std::uint32_t k0 = y % blocks_down;
        const std::uint32_t k1 = std::min(blocks_down, y_end - cell_row * blocks_down);
        const CountedCell* row = a.cells.row(cell_row);
        std::uint8_t* at = out;
        for (std::uint32_t c = first_cell; c < end_cell; ++c) {
            const CountedCell& cell = row[c - first_cell];
            const std::uint32_t from = c == first_cell ? rect.x - c * blocks_across : 0;
            const std::uint32_t to = std::min(blocks_across, x_end - c * blocks_across);
            // Calls put(lit count, pixel) for each block of the cell in the rectangle, row by row.
            const auto each_block = [&](auto put) {
                std::uint8_t* line = at;
                for (std::uint32_t k = k0; k < k1; ++k, line += row_bytes) {
                    const std::uint16_t* lits = cell.counts + std::size_t{k} * blocks_across;
                    std::uint8_t* pixel = line;
                    for (std::uint32_t b = from; b < to; ++b, pixel += 4) put(lits[b], pixel);
                }
            };
            if (cell.counts == nullptr) {
                const std::uint32_t word = cell.has_background ? cell.background_word : 0;
                std::uint8_t* line = at;
                for (std::uint32_t k = k0; k < k1; ++k, line += row_bytes) {
                    for (std::uint32_t b = 0; b < to - from; ++b) std::memcpy(line + std::size_t{b} * 4, &word, 4);
                }
            } else if (!cell.has_background) {
                // The glyph's colour, as opaque as the block is lit.
                each_block([&](std::uint32_t lit, std::uint8_t* pixel) {
                    const std::uint32_t word = lit != 0 ? cell.glyph_word : 0;
                    std::memcpy(pixel, &word, 4);
                    pixel[3] = a.alpha(lit);
                });
            } else if (a.lane_shift != 0) {
                // A block of 2^k pixels, at most 256: all three channels of the rounded mean in one multiply-add.
                each_block([&](std::uint64_t lit, std::uint8_t* pixel) {
                    const std::uint64_t sum = lit * cell.glyph_lanes + (a.block - lit) * cell.background_lanes + half;
                    const std::uint64_t mean = sum >> a.lane_shift;
                    pixel[0] = static_cast<std::uint8_t>(mean);
                    pixel[1] = static_cast<std::uint8_t>(mean >> 16);
                    pixel[2] = static_cast<std::uint8_t>(mean >> 32);
                    pixel[3] = 255;
                });
            } else {
                each_block([&](std::uint64_t lit, std::uint8_t* pixel) {
                    for (int k = 0; k < 3; ++k) {
                        pixel[k] = static_cast<std::uint8_t>(a.rounded(
                            lit * channel(cell.glyph_lanes, k) + (a.block - lit) * channel(cell.background_lanes, k),
                            a.block));
                    }
                    pixel[3] = 255;
                });
            }
            at += std::size_t{to - from} * 4;
        }
        out += (k1 - k0) * row_bytes;
        y += k1 - k0;
    }
}

// Any layout: each block sums the spans it has in each cell it meets.
void average_spans(const Averaging& a, const Spans& columns, const Spans& rows, std::uint8_t* out,
                   std::size_t row_pixels) {
    struct BlockRow {
        const CountedCell* cells;
        const Span* span;
    };
    std::vector<BlockRow> block_rows;
    const std::uint32_t stride = a.stride;
    const std::size_t height = rows.first.size() - 1, width = columns.first.size() - 1;
    const std::size_t row_gap = (row_pixels - width) * 4;
    for (std::size_t q = 0; q < height; ++q) {
        block_rows.clear();
        for (std::uint32_t k = rows.first[q]; k < rows.first[q + 1]; ++k) {
            block_rows.push_back({a.cells.row(rows.first_cell + rows.spans[k].cell), &rows.spans[k]});
        }
        for (std::size_t p = 0; p < width; ++p, out += 4) {
            const std::uint32_t first = columns.first[p], end = columns.first[p + 1];
            std::uint64_t sum[3] = {0, 0, 0};
            std::uint64_t opaque = 0;
            for (const BlockRow& block_row : block_rows) {
                const Span& down = *block_row.span;
                for (std::uint32_t k = first; k < end; ++k) {
                    const Span& across = columns.spans[k];
                    const CountedCell& cell = block_row.cells[across.cell];
                    const std::uint64_t area = std::uint64_t{down.pixels} * across.pixels;
                    std::uint64_t lit = 0;
                    if (cell.counts != nullptr && down.glyph_from < down.glyph_to &&
                        across.glyph_from < across.glyph_to) {
                        const std::uint16_t* top = cell.counts + std::size_t{down.glyph_from} * stride;
                        const std::uint16_t* bottom = cell.counts + std::size_t{down.glyph_to} * stride;
                        lit = std::uint64_t{bottom[across.glyph_to]} + top[across.glyph_from] -
                              bottom[across.glyph_from] - top[across.glyph_to];
                        for (int c = 0; c < 3; ++c) sum[c] += lit * channel(cell.glyph_lanes, c);
                        opaque += lit;
                    }
                    if (cell.has_background) {
                        for (int c = 0; c < 3; ++c) sum[c] += (area - lit) * channel(cell.background_lanes, c);
                        opaque += area - lit;
                    }
                }
            }
            if (opaque == 0) {
                std::memset(out, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(a.rounded(sum[c], opaque));
            out[3] = a.alpha(opaque);
        }
        out += row_gap;
    }
}

// The visible cels of a frame that can be drawn so, or why it cannot.
std::expected<std::vector<const Grid*>, RenderError> check_averaged(const Document& document, std::size_t frame,
                                                                    CellShape shape, std::uint32_t reduction,
                                                                    const ReducedRect& rect) {
    if (reduction == 0) return std::unexpected(RenderError{RenderError::BadScale});
    if (frame >= document.frames.size()) return std::unexpected(RenderError{RenderError::NoSuchFrame});
    const ReducedRect bounds = averaged_bounds(document, shape, reduction);
    if (rect.width == 0 || rect.height == 0 || std::uint64_t{rect.x} + rect.width > bounds.width ||
        std::uint64_t{rect.y} + rect.height > bounds.height)
        return std::unexpected(RenderError{RenderError::OutsideCanvas});
    if (std::uint64_t{rect.width} * rect.height > max_render_pixels)
        return std::unexpected(RenderError{RenderError::TooLarge});
    std::optional<std::vector<const Grid*>> visible = document.visible_cels(frame);
    if (!visible) return std::unexpected(RenderError{RenderError::OutsideCanvas});
    return std::move(*visible);
}

// Draws a checked rectangle with its top-left pixel at `out`, rows `row_pixels` pixels apart.
void draw_averaged(const Document& document, const std::vector<const Grid*>& visible, CellShape shape,
                   std::uint32_t reduction, const ReducedRect& rect, std::uint8_t* out, std::size_t row_pixels) {
    const CellGeometry geo = cell_geometry(*document.font, shape);
    const std::uint64_t d = reduction;
    // The scale-1 picture is at most 64 x 1024 pixels a side, so 32 bits hold its coordinates.
    const auto full_width = static_cast<std::uint32_t>(std::uint64_t{geo.width} * document.width);
    const auto full_height = static_cast<std::uint32_t>(std::uint64_t{geo.height} * document.height);
    const Spans columns =
        spans_of(rect.x, std::uint64_t{rect.x} + rect.width, d, full_width, geo.width, geo.glyph_x, geo.font_width);
    const Spans rows =
        spans_of(rect.y, std::uint64_t{rect.y} + rect.height, d, full_height, geo.height, geo.glyph_y, geo.font_height);

    const bool aligned = geo.width % d == 0 && geo.height % d == 0;
    GlyphCounts counts(*document.font,
                       aligned ? std::optional<BlockLayout>(BlockLayout{reduction, geo}) : std::nullopt);
    CountedRows cells(
        document, visible, counts, columns.first_cell, columns.end_cell - columns.first_cell,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(d / geo.height + 2, rows.end_cell - rows.first_cell)));
    Averaging averaging{cells, counts.stride(), d * d, Rounding(d * d), {}};
    if (averaging.block < 4096) {
        averaging.alpha_of.resize(averaging.block + 1);
        for (std::uint64_t n = 0; n <= averaging.block; ++n)
            averaging.alpha_of[n] = static_cast<std::uint8_t>(averaging.rounded(255 * n, averaging.block));
    }
    if (averaging.block >= 2 && averaging.block <= 256 && std::has_single_bit(averaging.block)) {
        averaging.lane_shift = static_cast<std::uint32_t>(std::countr_zero(averaging.block));
    }
    if (aligned) {
        average_aligned(averaging, rect, geo.width / reduction, geo.height / reduction, out, row_pixels);
    } else {
        average_spans(averaging, columns, rows, out, row_pixels);
    }
}

}  // namespace

ReducedRect averaged_bounds(const Document& document, CellShape shape, std::uint32_t reduction) {
    const CellGeometry geo = cell_geometry(*document.font, shape);
    const std::uint32_t d = std::max(reduction, 1u);
    return {0, 0, static_cast<std::uint32_t>(ceil_div(std::uint64_t{geo.width} * document.width, d)),
            static_cast<std::uint32_t>(ceil_div(std::uint64_t{geo.height} * document.height, d))};
}

std::expected<void, RenderError> render_averaged_into(const Document& document, std::size_t frame, CellShape shape,
                                                      std::uint32_t reduction, const ReducedRect& rect,
                                                      RenderedImage& image) {
    const auto visible = check_averaged(document, frame, shape, reduction, rect);
    if (!visible) return std::unexpected(visible.error());
    image.width = rect.width;
    image.height = rect.height;
    image.rgba.resize(std::size_t{rect.width} * rect.height * 4);
    draw_averaged(document, *visible, shape, reduction, rect, image.rgba.data(), rect.width);
    return {};
}

std::expected<void, RenderError> render_averaged_at(const Document& document, std::size_t frame, CellShape shape,
                                                    std::uint32_t reduction, const ReducedRect& rect,
                                                    RenderedImage& image, std::uint32_t x, std::uint32_t y) {
    const auto visible = check_averaged(document, frame, shape, reduction, rect);
    if (!visible) return std::unexpected(visible.error());
    if (std::uint64_t{x} + rect.width > image.width || std::uint64_t{y} + rect.height > image.height ||
        image.rgba.size() != std::size_t{image.width} * image.height * 4)
        return std::unexpected(RenderError{RenderError::OutsideCanvas});
    draw_averaged(document, *visible, shape, reduction, rect,
                  image.rgba.data() + (std::size_t{y} * image.width + x) * 4, image.width);
    return {};
}

}  // namespace vorlatine
