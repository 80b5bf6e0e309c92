/*
 * Checks an image's sides and byte count: a 2 x 3 image must hold exactly 24 bytes.
 */
#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

bool is_texture_image(const RenderedImage& image, std::uint32_t max_side) {
    return image.width > 0 && image.height > 0 && image.width <= max_side && image.height <= max_side &&
           image.rgba.size() == std::size_t{image.width} * image.height * 4;
}

}  // namespace vorlatine
