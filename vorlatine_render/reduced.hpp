#pragma once
// A frame drawn at 1/d of its scale-1 size, for zoomed-out canvas views and the onion skin.
#include <cstddef>
#include <cstdint>
#include <expected>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// A patch of the reduced picture of the whole frame; (x, y) is its top-left
// pixel in that picture, so patches of neighbouring rectangles meet seamlessly.
struct ReducedImage {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    RenderedImage image;
    bool operator==(const ReducedImage&) const = default;
};

// One output pixel per block of reduction x reduction scale-1 pixels: the first
// lit glyph pixel of the block in row-major order, else the first background
// met, else transparent.
std::expected<ReducedImage, RenderError> render_reduced(const Document& document, std::size_t frame, CellRect rect,
                                                        CellShape shape, std::uint32_t reduction);

}  // namespace vorlatine
