#pragma once
// The Animation tab: the current frame at one texture pixel per screen pixel, whatever the canvas zoom, in a
// scroll area, kept up to date from the session's third changed-region slot as the canvas texture is.
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/canvas/view.hpp"
#include "vorlatine_app/canvas/view_state.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// Brings the "animation-preview" texture up to date with slot 2 of the session: whole when what it was built
// for changed or the slot holds All, else only the changed rectangles. A refused incremental update marks the
// slot All again, so the next frame rebuilds the picture instead of keeping stale pixels.
void update_animation_preview(CanvasTexture& preview, TextureStore& store, Session& session,
                              const std::optional<ResizePreview>& resize_preview);

// "1:1 pixels · scroll to inspect", or with the reduction factor in place of the second 1.
std::string preview_scale_label(std::uint32_t factor);

// The texture's size in pixels: the full-size picture divided by its factor, rounded up.
std::uint32_t reduced_side(std::uint32_t full, std::uint32_t factor);

// The whole Animation tab in the area, every frame while the tab is selected.
void show_animation_preview(UiContext& ui, const Rect& area, CanvasTexture& preview, Session& session,
                            const std::optional<ResizePreview>& resize_preview);
// The body of the preview's scroll area: the texture over a checkerboard, snapped to whole device pixels.
void paint_preview_frame(UiContext& ui, const CanvasTexture& preview);

}  // namespace vorlatine
