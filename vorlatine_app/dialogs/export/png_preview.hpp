#pragma once
// The PNG format's preview: the frame's thumbnail uploaded once and shown at
// the chosen scale, never beyond 320 x 200 points.
#include <cstdint>
#include <optional>

#include "vorlatine_app/shell/input.hpp"
#include "vorlatine_app/ui/textures.hpp"
#include "vorlatine_render/rendered_image.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::uint32_t png_preview_width = 320;
inline constexpr std::uint32_t png_preview_height = 200;

struct PngPreviewTexture {
    TextureId texture;
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0;
};

// Takes the thumbnail out and uploads it; nothing once it is gone.
void upload_png_preview(std::optional<RenderedImage>& thumbnail, std::optional<PngPreviewTexture>& texture,
                        TextureStore& textures);

// The points the preview takes for a texture of that size at that scale.
Vec2 png_preview_size(std::uint32_t texture_width, std::uint32_t texture_height, std::uint32_t scale);

// The texture over a checkerboard, or "Preview unavailable".
void show_png_preview(UiContext& ui, const std::optional<PngPreviewTexture>& texture, std::uint32_t scale);

}  // namespace vorlatine
