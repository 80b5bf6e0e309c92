#pragma once
// The marks of the onion skin: where the previous frame (blue) or the next frame (orange) shows something other
// than the current one, at the canvas texture's reduction.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_render/reduced.hpp"

namespace vorlatine {

inline constexpr std::uint8_t onion_mark_alpha = 88;

// The rectangle of cells as the canvas texture holds it, with its texture-pixel position; none when any of
// the three renderings is refused.
std::optional<ReducedImage> render_onion_skin(const Document& document, std::size_t frame, CellRect rect, bool square,
                                              std::uint32_t factor);
// The marks alone, against the current frame's picture of the rectangle already rendered (as the canvas
// texture's whole build has it), which saves one of the three renderings.
std::optional<RenderedImage> onion_marks(const Document& document, std::size_t frame, CellRect rect, bool square,
                                         std::uint32_t factor, const RenderedImage& current);

}  // namespace vorlatine
