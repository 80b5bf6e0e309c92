#pragma once
// A whole frame fitted into a box, for the export preview.
#include <cstddef>
#include <cstdint>
#include <expected>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// Keeps the aspect ratio, never enlarges, and samples the nearest scale-1 pixel.
std::expected<RenderedImage, RenderError> render_thumbnail(const Document& document, std::size_t frame,
                                                           std::uint32_t box_width, std::uint32_t box_height);

}  // namespace vorlatine
