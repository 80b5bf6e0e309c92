#pragma once
// A frame drawn at 1/d of its scale-1 size with every output pixel the mean of the d x d pixels it stands for,
// as a zoomed-out view shows them: what a screen pixel covering several picture pixels should look like.
#include <cstddef>
#include <cstdint>
#include <expected>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// Output pixels x .. x + width - 1 by rows y .. y + height - 1 of the picture reduced d times, its grid aligned
// to the whole canvas: output pixel (p, q) stands for scale-1 pixels [d p, d p + d) x [d q, d q + d).
struct ReducedRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const ReducedRect&) const = default;
};

// The reduced picture's size: ceil(W / d) x ceil(H / d) for the W x H scale-1 picture.
ReducedRect averaged_bounds(const Document& document, CellShape shape, std::uint32_t reduction);

// Each output pixel is the box average of its block in premultiplied alpha, block pixels beyond the picture
// counting as transparent: alpha = round(255 n / d^2) for the n opaque pixels of the block and each colour
// channel the rounded mean over those n (0 when n is 0), as straight RGBA. A reduction of 1 gives the scale-1
// pixels themselves. Refuses with BadScale for reduction 0, NoSuchFrame past the last frame, OutsideCanvas for
// an empty rectangle or one reaching past the reduced picture, TooLarge above max_render_pixels. The image's
// allocation is kept, as with render_region_into; on a refusal it is left as it was.
std::expected<void, RenderError> render_averaged_into(const Document& document, std::size_t frame, CellShape shape,
                                                      std::uint32_t reduction, const ReducedRect& rect,
                                                      RenderedImage& image);
// The same drawn into a part of `image`, which keeps its size: its pixels (x, y) on take the rectangle. Refuses
// as above, and with OutsideCanvas where the rectangle at (x, y) does not fit in the image.
std::expected<void, RenderError> render_averaged_at(const Document& document, std::size_t frame, CellShape shape,
                                                    std::uint32_t reduction, const ReducedRect& rect,
                                                    RenderedImage& image, std::uint32_t x, std::uint32_t y);

}  // namespace vorlatine
