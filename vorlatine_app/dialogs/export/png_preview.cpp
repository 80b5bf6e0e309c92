/*
 * Turns the rendered thumbnail into a texture and draws it at a size that fits the preview box.
 * upload_png_preview consumes the thumbnail, so later calls do nothing until a new one is set, and
 * show_png_preview draws whatever texture that left behind.
 */
#include "vorlatine_app/dialogs/export/png_preview.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vorlatine_app/canvas/overlay.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

void upload_png_preview(std::optional<RenderedImage>& thumbnail, std::optional<PngPreviewTexture>& texture,
                        TextureStore& textures) {
    if (!thumbnail) return;
    const RenderedImage image = std::move(*thumbnail);
    // Emptied whether or not the upload works: if no texture can be created, the attempt is not
    // repeated and the dialog shows its text instead.
    thumbnail.reset();
    if (texture) textures.free(texture->texture);
    texture.reset();
    if (auto created = textures.create("png-preview", image, {TextureFilter::Nearest, TextureFilter::Nearest}))
        texture = PngPreviewTexture{*created, image.width, image.height};
}

Vec2 png_preview_size(std::uint32_t texture_width, std::uint32_t texture_height, std::uint32_t scale) {
    const float tw = static_cast<float>(std::max(texture_width, 1u));
    const float th = static_cast<float>(std::max(texture_height, 1u));
    // A float minimum: a small image grows up to the box, not only by whole steps.
    const float f = std::min({static_cast<float>(scale), static_cast<float>(png_preview_width) / tw,
                              static_cast<float>(png_preview_height) / th});
    return {std::floor(tw * f), std::floor(th * f)};
}

void show_png_preview(UiContext& ui, const std::optional<PngPreviewTexture>& texture, std::uint32_t scale) {
    if (!texture) {
        label(ui, "Preview unavailable");
        return;
    }
    const Vec2 size = png_preview_size(texture->width, texture->height, scale);
    const Rect shown = sense_area(ui, "PNG preview", size, false).rect;
    const Painter painter = ui.painter().with_clip(shown);
    paint_checkerboard(painter, shown);
    painter.image(texture->texture, shown, Rect{{0, 0}, {1, 1}}, Color32::rgb(255, 255, 255));
    spacer({0, 4});
}

}  // namespace vorlatine
