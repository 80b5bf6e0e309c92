/*
 * Keeps textures in a map by id and logs the calls that succeed; refused ones leave no trace.
 * Freeing is delayed: free() only queues the id, and end_frame() erases it, so a texture can still
 * be read and changed for the rest of the frame.
 */
#include "vorlatine_app/ui/testing/recording_textures.hpp"

#include <algorithm>

namespace vorlatine {

std::optional<TextureId> RecordingTextureStore::create(std::string_view name, const RenderedImage& image,
                                                       const TextureOptions& options) {
    if (!is_texture_image(image, max_side_)) return std::nullopt;
    // Ids count up from 1 and are not reused, so an id kept after its release does not find a
    // newer texture.
    const TextureId id{next_id_++};
    textures_.emplace(id.value, Texture{std::string(name), options, image});
    log_.push_back({Call::Create, id, 0, 0, image.width, image.height});
    return id;
}

bool RecordingTextureStore::replace(TextureId texture, const RenderedImage& image) {
    const auto found = textures_.find(texture.value);
    if (found == textures_.end() || !is_texture_image(image, max_side_)) return false;
    // Name and options stay; the new image may have another size.
    found->second.image = image;
    log_.push_back({Call::Replace, texture, 0, 0, image.width, image.height});
    return true;
}

bool RecordingTextureStore::write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) {
    const auto found = textures_.find(texture.value);
    if (found == textures_.end() || !is_texture_image(image, max_side_)) return false;
    RenderedImage& target = found->second.image;
    // Subtracting avoids the overflow that x + width could have, and testing x first keeps the
    // difference from wrapping. In a target 8 wide, x = 6 leaves 2, so an image 3 wide is refused.
    if (x > target.width || image.width > target.width - x || y > target.height || image.height > target.height - y) {
        return false;
    }
    const std::size_t row_bytes = std::size_t{image.width} * 4;
    for (std::uint32_t row = 0; row < image.height; ++row) {
        // In a target 4 wide, row 0 written at x = 1, y = 2 starts at byte (2 * 4 + 1) * 4 = 36.
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * row_bytes), row_bytes,
                    target.rgba.begin() + static_cast<std::ptrdiff_t>(((std::size_t{y} + row) * target.width + x) * 4));
    }
    log_.push_back({Call::Write, texture, x, y, image.width, image.height});
    return true;
}

void RecordingTextureStore::free(TextureId texture) {
    if (!textures_.contains(texture.value)) return;
    freed_.push_back(texture);
    log_.push_back({Call::Free, texture});
}

void RecordingTextureStore::end_frame() {
    // An id queued twice does no harm, as erasing a missing key does nothing.
    for (const TextureId texture : freed_) textures_.erase(texture.value);
    freed_.clear();
}

const RecordingTextureStore::Texture* RecordingTextureStore::find(TextureId texture) const {
    const auto found = textures_.find(texture.value);
    return found == textures_.end() ? nullptr : &found->second;
}

std::array<std::uint8_t, 4> RecordingTextureStore::pixel(TextureId texture, std::uint32_t x, std::uint32_t y) const {
    const Texture* found = find(texture);
    // An unknown texture or a place outside it gives four zeros, the same as a fully transparent
    // black pixel.
    if (found == nullptr || x >= found->image.width || y >= found->image.height) return {};
    const auto at = (std::size_t{y} * found->image.width + x) * 4;
    return {found->image.rgba[at], found->image.rgba[at + 1], found->image.rgba[at + 2], found->image.rgba[at + 3]};
}

}  // namespace vorlatine
