#pragma once
// What a view's texture holds over the view's window, and what it should hold: the frame's whole render cut to the
// window, box-averaged when the window is reduced.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "support/box_average.hpp"
#include "support/canvas_documents.hpp"
#include "vorlatine_app/canvas/view_pictures.hpp"
#include "vorlatine_app/ui/recording_textures.hpp"

namespace vorlatine::testing {

// The texels of a texture that the pictures' window uses.
inline RenderedImage held_texels(const RecordingTextureStore& store, const ViewPictures& pictures,
                                 const ViewTexture& texture) {
    const RenderedImage& all = store.find(*texture.texture)->image;
    const ReducedRect& r = pictures.window->rect;
    RenderedImage out{std::vector<std::uint8_t>(std::size_t{r.width} * r.height * 4), r.width, r.height};
    for (std::uint32_t y = 0; y < r.height; ++y) {
        std::copy_n(all.rgba.begin() + std::ptrdiff_t(std::size_t{y} * all.width * 4), std::size_t{r.width} * 4,
                    out.rgba.begin() + std::ptrdiff_t(std::size_t{y} * r.width * 4));
    }
    return out;
}

// What a window of a frame's picture should hold.
inline RenderedImage expected_window(const Document& document, std::size_t frame, bool square,
                                     const ViewWindow& window) {
    return box_average(whole_render(document, frame, square, 1), window.reduction, window.rect);
}

}  // namespace vorlatine::testing
