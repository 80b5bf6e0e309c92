#pragma once
// The Animation tab: the current frame at one texture pixel per screen pixel, whatever the canvas zoom, in a
// scroll area. Only the part the scroll area shows is rendered, into an "animation-preview" texture kept up to date
// from the session's third changed-region slot as the canvas's is, without the onion skin.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/animation_tab/animation_tab_state.hpp"
#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// "1:1 pixels · scroll to inspect", or with the reduction factor in place of the second 1.
std::string preview_scale_label(std::uint32_t factor);

// The picture's size in screen pixels: the full-size picture divided by its factor, rounded up.
std::uint32_t reduced_side(std::uint32_t full, std::uint32_t factor);

// Sets the scale the tab shows the frame at: the full-size picture (with the cell shape a resize preview shows) and
// the reduction that a texture of the whole picture would need in a store of that largest side.
void set_preview_scale(AnimationTabState& preview, const Document& document,
                       const std::optional<ResizePreview>& resize_preview, std::uint32_t max_side);
// The picture with its top-left corner at `corner`, factor x factor picture pixels to a device pixel, seen through
// the visible rectangle (points).
PicturePlacement preview_placement(const AnimationTabState& preview, Vec2 corner, const Rect& visible,
                                   float pixels_per_point);

// The whole Animation tab in the area, every frame while the tab is selected.
void show_animation_preview(UiContext& ui, const Rect& area, AnimationTabState& preview, Session& session,
                            const std::optional<ResizePreview>& resize_preview);
// The body of the preview's scroll area: a checkerboard and over it the part of the picture in view, snapped to
// whole device pixels.
void paint_preview_frame(UiContext& ui, AnimationTabState& preview, Session& session);

}  // namespace vorlatine
