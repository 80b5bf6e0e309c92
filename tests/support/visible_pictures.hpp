#pragma once
// What a view's texture holds over the view's texel rectangle, and what it should hold: the frame's whole render cut
// to the rectangle, box-averaged when the rectangle is reduced.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/box_average.hpp"
#include "support/canvas_documents.hpp"
#include "vorlatine_app/canvas/visible_pictures.hpp"
#include "vorlatine_app/ui/testing/recording_textures.hpp"

namespace vorlatine::testing {

// The texels of a texture that the pictures' texel rectangle uses.
inline RenderedImage held_texels(const RecordingTextureStore& store, const VisiblePictures& pictures,
                                 const PictureTexture& texture) {
    const RenderedImage& all = store.find(*texture.texture)->image;
    const ReducedRect& r = pictures.texels->rect;
    RenderedImage out{std::vector<std::uint8_t>(std::size_t{r.width} * r.height * 4), r.width, r.height};
    for (std::uint32_t y = 0; y < r.height; ++y) {
        std::copy_n(all.rgba.begin() + std::ptrdiff_t(std::size_t{y} * all.width * 4), std::size_t{r.width} * 4,
                    out.rgba.begin() + std::ptrdiff_t(std::size_t{y} * r.width * 4));
    }
    return out;
}

// What a texel rectangle of a frame's picture should hold.
inline RenderedImage expected_texels(const Document& document, std::size_t frame, bool square,
                                     const TexelRect& texels) {
    return box_average(whole_render(document, frame, square, 1), texels.reduction, texels.rect);
}

}  // namespace vorlatine::testing
