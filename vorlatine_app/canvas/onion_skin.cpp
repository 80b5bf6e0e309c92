/*
 * Compares the rendered pixels of a frame with those of its neighbours and builds an RGBA picture
 * of coloured marks where they differ. render_onion_skin renders up to three frames over the same
 * texels and hands the buffers to mark_onion, which can also redo just a rectangle of an existing
 * marks picture.
 */
#include "vorlatine_app/canvas/onion_skin.hpp"

#include <array>
#include <cstring>

namespace vorlatine {

namespace {

// The colour bytes are not multiplied by the alpha: some are larger than it.
constexpr std::array<std::uint8_t, 4> previous_mark{88, 166, 255, onion_mark_alpha};
constexpr std::array<std::uint8_t, 4> next_mark{255, 180, 84, onion_mark_alpha};

}  // namespace

void mark_onion(const RenderedImage& current, const RenderedImage* previous, const RenderedImage* next,
                const ReducedRect& rect, RenderedImage& marks) {
    for (std::uint32_t row = rect.y; row < rect.y + rect.height; ++row) {
        // One byte offset serves all the buffers, so they must share the same width. With width
        // 100, a rectangle at x 5, y 2 starts at (200 + 5) * 4 = 820.
        const std::size_t start = (std::size_t{row} * current.width + rect.x) * 4;
        const std::uint8_t* c = current.rgba.data() + start;
        const std::uint8_t* p = previous != nullptr ? previous->rgba.data() + start : nullptr;
        const std::uint8_t* n = next != nullptr ? next->rgba.data() + start : nullptr;
        std::uint8_t* m = marks.rgba.data() + start;
        for (std::uint32_t k = 0; k < rect.width * 4; k += 4) {
            const std::uint8_t* mark = nullptr;
            // Only where a neighbour shows something: a pixel that the current frame alone draws has no mark.
            if (n != nullptr && n[k + 3] != 0 && std::memcmp(n + k, c + k, 4) != 0) {
                // The next frame is tested first, so it wins where both neighbours differ.
                mark = next_mark.data();
            } else if (p != nullptr && p[k + 3] != 0 && std::memcmp(p + k, c + k, 4) != 0) {
                mark = previous_mark.data();
            }
            if (mark != nullptr) {
                std::memcpy(m + k, mark, 4);
            } else {
                // Clearing removes a mark left by an earlier call, so marks can be updated in
                // place.
                std::memset(m + k, 0, 4);
            }
        }
    }
}

std::optional<RenderedImage> render_onion_skin(const Document& document, std::size_t frame, CellShape shape,
                                               const TexelRect& texels) {
    RenderedImage current, previous, next;
    if (!render_texels(document, frame, shape, texels, texels.rect, current)) return std::nullopt;
    // The first frame has no previous one and the last has no next; that side is passed as null
    // below.
    const bool has_previous = frame > 0, has_next = frame + 1 < document.frames.size();
    if (has_previous && !render_texels(document, frame - 1, shape, texels, texels.rect, previous)) return std::nullopt;
    if (has_next && !render_texels(document, frame + 1, shape, texels, texels.rect, next)) return std::nullopt;
    RenderedImage marks{std::vector<std::uint8_t>(current.rgba.size(), 0), current.width, current.height};
    mark_onion(current, has_previous ? &previous : nullptr, has_next ? &next : nullptr,
               {0, 0, current.width, current.height}, marks);
    return marks;
}

}  // namespace vorlatine
