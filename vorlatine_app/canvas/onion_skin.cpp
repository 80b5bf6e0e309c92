#include "vorlatine_app/canvas/onion_skin.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorlatine {

namespace {

constexpr std::array<std::uint8_t, 4> previous_mark{88, 166, 255, onion_mark_alpha};
constexpr std::array<std::uint8_t, 4> next_mark{255, 180, 84, onion_mark_alpha};

// Marks every pixel where the neighbour shows something that differs from the current picture.
void mark_differences(const RenderedImage& current, const RenderedImage& neighbour,
                      const std::array<std::uint8_t, 4>& mark, RenderedImage& result) {
    const std::size_t count = std::min(current.rgba.size(), neighbour.rgba.size()) / 4;
    const std::uint8_t* c = current.rgba.data();
    const std::uint8_t* n = neighbour.rgba.data();
    std::uint8_t* r = result.rgba.data();
    for (std::size_t k = 0; k < count; ++k) {
        if (n[4 * k + 3] != 0 && std::memcmp(n + 4 * k, c + 4 * k, 4) != 0) std::memcpy(r + 4 * k, mark.data(), 4);
    }
}

}  // namespace

std::optional<ReducedImage> render_onion_skin(const Document& document, std::size_t frame, CellRect rect, bool square,
                                              std::uint32_t factor) {
    const auto current = render_reduced(document, frame, rect, square ? CellShape::Square : CellShape::Native, factor);
    if (!current) return std::nullopt;
    auto marks = onion_marks(document, frame, rect, square, factor, current->image);
    if (!marks) return std::nullopt;
    return ReducedImage{current->x, current->y, std::move(*marks)};
}

std::optional<RenderedImage> onion_marks(const Document& document, std::size_t frame, CellRect rect, bool square,
                                         std::uint32_t factor, const RenderedImage& current) {
    const CellShape shape = square ? CellShape::Square : CellShape::Native;
    RenderedImage result{std::vector<std::uint8_t>(current.rgba.size(), 0), current.width, current.height};
    if (frame > 0) {
        const auto previous = render_reduced(document, frame - 1, rect, shape, factor);
        if (!previous) return std::nullopt;
        mark_differences(current, previous->image, previous_mark, result);
    }
    if (frame + 1 < document.frames.size()) {
        const auto next = render_reduced(document, frame + 1, rect, shape, factor);
        if (!next) return std::nullopt;
        mark_differences(current, next->image, next_mark, result);
    }
    return result;
}

}  // namespace vorlatine
