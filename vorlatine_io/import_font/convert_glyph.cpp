/*
 * Turns one glyph into a cell-sized bitmap and stores it in the conversion's font. Control runs
 * from the part count to the outline, then through draw_outline, which sizes a raster, moves the
 * outline into it and inks the cell. The budgets in FontConversion are shared by the glyphs of a
 * conversion; each is compared before it is reduced, so none drops below zero. A glyph that fails
 * later does not get back what it was charged.
 */
#include "vorlatine_io/import_font/convert_glyph.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "vorlatine_io/import_font/raster.hpp"

namespace vorlatine {

namespace {

constexpr std::uint64_t glyph_base_work = 150;

std::unexpected<FontImportError> limit(FontImportError::Kind kind) { return std::unexpected(FontImportError{kind}); }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t nearest(float v) { return saturate_to_int(std::round(v)); }

// The outline in raster coordinates (y downward, origin at the raster box's top
// left); nothing when a coordinate is not finite or beyond the raster bound.
std::optional<std::vector<OutlineCommand>> place_outline(const std::vector<OutlineCommand>& commands, float scale,
                                                         std::int32_t left, std::int32_t top) {
    std::vector<OutlineCommand> placed = commands;
    for (OutlineCommand& command : placed) {
        for (std::size_t i = 0; i < point_count(command.kind); ++i) {
            float& x = command.coords[2 * i];
            float& y = command.coords[2 * i + 1];
            // With scale 0.01, left 2 and top 7, the font point (250, 650) lands at (0.5, 0.5).
            x = x * scale - static_cast<float>(left);
            y = static_cast<float>(top) - y * scale;
            const auto bound = static_cast<float>(max_raster_side);
            // The points are tested themselves because saturate_to_int turns NaN into 0, so a box
            // with such corners can pass the side limits in draw_outline.
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > bound || std::fabs(y) > bound)
                return std::nullopt;
        }
    }
    return placed;
}

// Rasterises an outline with points into the cell bitmap; gives the raster's pixels.
std::expected<std::uint64_t, FontImportError> draw_outline(FontConversion& conversion, const GlyphSources& sources,
                                                           CharacterGlyph pair, const FontImportSettings& settings,
                                                           const OutlineRecorder& outline, const OutlineBox& box,
                                                           Bitmap& bitmap) {
    const float scale = conversion.scale;
    // Rounding outward keeps partly covered pixels in the box: scaled x from 2.3 to 7.6 gives left
    // 2 and width 8 - 2 = 6.
    const std::int32_t left = saturate_to_int(std::floor(box.x_min * scale));
    const std::int32_t top = saturate_to_int(std::ceil(box.y_max * scale));
    // Computed in 64 bits, as the difference of two saturated ends can exceed 32 bits.
    const std::int64_t width = std::int64_t{saturate_to_int(std::ceil(box.x_max * scale))} - left;
    const std::int64_t height = std::int64_t{top} - saturate_to_int(std::floor(box.y_min * scale));
    if (width > max_raster_side || height > max_raster_side) return limit(FontImportError::ResourceLimit);
    const auto pixels = static_cast<std::uint64_t>(width * height);
    if (pixels > conversion.raster_pixels_left) return limit(FontImportError::ResourceLimit);
    // Charged before CoverageRaster allocates its buffer, so the budget also bounds that memory.
    conversion.raster_pixels_left -= pixels;

    auto placed = place_outline(outline.commands(), scale, left, top);
    if (!placed) return limit(FontImportError::ResourceLimit);
    CoverageRaster raster(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    raster.draw(*placed);

    // The advance box is centred in the cell and the baseline falls on the
    // cell row nearest to the conversion's baseline.
    const float advance = sources.metrics.advance(pair.glyph) * scale;
    // A cell 8 wide and an advance of 5 give nearest(1.5) = 2, and left is added to keep the
    // glyph's side bearing. An advance wider than the cell gives a negative margin, and ink() cuts
    // off what falls outside.
    const std::int64_t x_offset = std::int64_t{nearest((static_cast<float>(settings.cell_width) - advance) / 2)} + left;
    // With the baseline at 12 and top 9, raster row 0 lands on cell row 3.
    const std::int64_t y_offset = std::int64_t{nearest(conversion.baseline)} - top;
    raster.ink(bitmap, settings.cell_width, settings.cell_height, x_offset, y_offset, settings.threshold);
    return pixels;
}

}  // namespace

std::int32_t saturate_to_int(float v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    // The largest int32 has no exact float and would round up to this value, so the test uses 2^31
    // itself. Every float below it fits the cast.
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

std::expected<std::uint64_t, FontImportError> convert_glyph(FontConversion& conversion, const GlyphSources& sources,
                                                            CharacterGlyph pair, const FontImportSettings& settings) {
    // The part walk runs before outlining, so that composites fanning out are
    // refused before the parser spends time on them.
    if (sources.glyf) {
        if (auto data = loca_glyph_range(*sources.glyf, pair.glyph)) {
            PartMemo memo;
            const PartCount count = count_composite_parts(*sources.glyf, *data, 0, memo);
            if (count.parts > max_glyph_parts || count.parts > conversion.parts_left)
                return limit(FontImportError::PartLimit);
            conversion.parts_left -= count.parts;
        }
    }

    const OutlineRecorder outline = sources.face.outline(pair.glyph);
    const std::uint64_t commands = outline.commands().size();
    // The flag needs its own test: a recorder that hit its cap holds a cut-off outline whose size
    // alone looks acceptable.
    if (outline.overflowed() || commands > conversion.commands_left) return limit(FontImportError::CommandLimit);
    conversion.commands_left -= commands;

    const std::uint64_t cell_pixels = std::uint64_t{settings.cell_width} * settings.cell_height;
    Bitmap bitmap(cell_pixels, 0);
    std::uint64_t raster_pixels = 0;
    // A glyph without points, such as a space, skips drawing and is stored as a blank cell.
    if (auto box = outline.bounds()) {
        auto drawn = draw_outline(conversion, sources, pair, settings, outline, *box, bitmap);
        if (!drawn) return std::unexpected(drawn.error());
        raster_pixels = *drawn;
    }

    if (!Font::insert_glyph(conversion.font, pair.code_point, static_cast<char32_t>(pair.code_point),
                            std::move(bitmap)))
        return std::unexpected(FontImportError{FontImportError::NotAFont});
    // For 40 commands, 200 raster pixels and 128 cell pixels the work is 40 + 328 / 4 + 150 = 272.
    // The bitmap has been moved from by now, hence cell_pixels.
    return commands + (raster_pixels + cell_pixels) / 4 + glyph_base_work;
}

}  // namespace vorlatine
