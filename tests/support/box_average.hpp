#pragma once
// The d x d box average of a scale-1 picture in premultiplied alpha, pixel by pixel with plain divisions: what a
// zoomed-out canvas must show, to hold the averaging renderer and the canvas view to.
#include <cstdint>
#include <vector>

#include "vorlatine_render/averaged.hpp"

namespace vorlatine::testing {

// Output pixels `rect` of `full` reduced d times; block pixels beyond the picture count as transparent.
inline RenderedImage box_average(const RenderedImage& full, std::uint32_t d, const ReducedRect& rect) {
    RenderedImage out{std::vector<std::uint8_t>(std::size_t{rect.width} * rect.height * 4, 0), rect.width, rect.height};
    const std::uint64_t block = std::uint64_t{d} * d;
    for (std::uint32_t q = 0; q < rect.height; ++q) {
        for (std::uint32_t p = 0; p < rect.width; ++p) {
            std::uint64_t sum[3] = {0, 0, 0}, opaque = 0;
            for (std::uint64_t y = std::uint64_t{rect.y + q} * d; y < std::uint64_t{rect.y + q + 1} * d; ++y) {
                for (std::uint64_t x = std::uint64_t{rect.x + p} * d; x < std::uint64_t{rect.x + p + 1} * d; ++x) {
                    if (x >= full.width || y >= full.height) continue;
                    const std::uint8_t* px = full.rgba.data() + (y * full.width + x) * 4;
                    if (px[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += px[c];
                    ++opaque;
                }
            }
            if (opaque == 0) continue;
            std::uint8_t* o = out.rgba.data() + (std::size_t{q} * rect.width + p) * 4;
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + opaque / 2) / opaque);
            o[3] = static_cast<std::uint8_t>((255 * opaque + block / 2) / block);
        }
    }
    return out;
}

}  // namespace vorlatine::testing
