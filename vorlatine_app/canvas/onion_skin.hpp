#pragma once
// The marks of the onion skin: where the previous frame (blue) or the next frame (orange) shows something other
// than the current one, over the part of the picture the view holds, at the view's resolution.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vorlatine_app/canvas/texel_rect.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {

inline constexpr std::uint8_t onion_mark_alpha = 88;

// Writes the marks of the texels `rect` of three pictures of one size into `marks` (of that size too): the
// previous-frame mark where `previous` shows something that differs from `current`, overwritten by the next-frame
// mark where `next` does; transparent elsewhere. A neighbour that is null has no marks.
void mark_onion(const RenderedImage& current, const RenderedImage* previous, const RenderedImage* next,
                const ReducedRect& rect, RenderedImage& marks);

// The marks of a frame over a texel rectangle of its picture, from renders of the three frames; none when any of them
// is refused.
std::optional<RenderedImage> render_onion_skin(const Document& document, std::size_t frame, CellShape shape,
                                               const TexelRect& texels);

}  // namespace vorlatine
