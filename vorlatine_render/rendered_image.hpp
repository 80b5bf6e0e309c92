#pragma once
// An image as rendering makes it, in a header of its own for those that only hand images on.
#include <cstdint>
#include <vector>

namespace vorlatine {

// 4 bytes per pixel (R, G, B, A), rows top to bottom without padding. A drawn
// pixel has alpha 255, every other pixel is 0, 0, 0, 0.
struct RenderedImage {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const RenderedImage&) const = default;
};

}  // namespace vorlatine
