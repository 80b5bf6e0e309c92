#pragma once
// Turning cells into RGBA pixels: a grid of composited cells, or the visible
// layers of one frame, at a whole-number scale.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/grid.hpp"
#include "vorlatine_render/rendered_image.hpp"

namespace vorlatine {

// The largest scale of every rendering and export (PNG, GIF, the preferences' export scale).
inline constexpr std::uint32_t max_render_scale = 64;
// Bounds every image built here at 256 MiB of RGBA.
inline constexpr std::uint64_t max_render_pixels = 0x4000000;

struct RenderError {
    enum Kind { NoSuchFrame, BadScale, OutsideCanvas, NoPixels, TooLarge };
    Kind kind;

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const RenderError&) const = default;
};

// The pixel size of one cell at scale 1 and where the glyph bitmap sits in it.
// Square cells are max(font width, font height) on both sides, the glyph
// centred with the odd pixel going right or down.
struct CellGeometry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t glyph_x = 0;
    std::uint32_t glyph_y = 0;
    std::uint32_t font_width = 0;
    std::uint32_t font_height = 0;
};
CellGeometry cell_geometry(const Font& font, CellShape shape);

// Draws already composited cells; cell (cx, cy) fills the block at pixel
// (cx x cell width x scale, cy x cell height x scale).
std::expected<RenderedImage, RenderError> render_cells(const Grid& grid, const Font& font, CellShape shape,
                                                       const Palette& palette, std::uint32_t scale);

// The whole canvas of one frame in the document's own cell shape.
std::expected<RenderedImage, RenderError> render_frame(const Document& document, std::size_t frame,
                                                       std::uint32_t scale);

// The cells of a rectangle of one frame in the given cell shape.
std::expected<RenderedImage, RenderError> render_region(const Document& document, std::size_t frame, CellRect rect,
                                                        CellShape shape, std::uint32_t scale);

// The same three drawn into `image`, for callers that render again and again
// (canvas textures, GIF frames, previews): its pixel vector is resized to fit,
// keeping its allocation, and every pixel of it is written, so the image may
// hold anything before. On a refusal the image is left as it was.
std::expected<void, RenderError> render_cells_into(const Grid& grid, const Font& font, CellShape shape,
                                                   const Palette& palette, std::uint32_t scale, RenderedImage& image);
std::expected<void, RenderError> render_frame_into(const Document& document, std::size_t frame, std::uint32_t scale,
                                                   RenderedImage& image);
std::expected<void, RenderError> render_region_into(const Document& document, std::size_t frame, CellRect rect,
                                                    CellShape shape, std::uint32_t scale, RenderedImage& image);

}  // namespace vorlatine
