#pragma once
// The canvas as the view shows it: the visible part of the current frame's picture at the resolution it is shown,
// in one "canvas" texture written in place, and the onion skin's marks over the same part in an "onion-skin"
// texture, kept up to date from the session's changed regions. A frame's work grows with what is on screen or
// changed, not with the canvas.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vorlatine_app/canvas/texel_rect.hpp"
#include "vorlatine_app/jobs/work_crew.hpp"
#include "vorlatine_app/ui/textures.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/region.hpp"

namespace vorlatine {

class Painter;
struct Session;

// A texture written in place and replaced by a larger one only when a texel rectangle outgrows it.
struct PictureTexture {
    std::optional<TextureId> texture;  // absent before the first build, after a refusal, and the onion's while hidden
    std::uint32_t width = 0;           // texels it has, at least the texel rectangle's
    std::uint32_t height = 0;
};

// What a frame's picture was rendered from: the versions of the frame's cels (by layer), which layers showed, the
// font's version and the palette. While all of them are the same, so is the picture.
struct PictureKey {
    std::vector<std::uint64_t> cels;
    std::vector<bool> visible;
    std::uint64_t font = 0;
    Palette palette;
    bool operator==(const PictureKey&) const = default;
};

// One frame's picture of the held texel rectangle.
struct FramePicture {
    RenderedImage image;
    RenderedImage moved;  // where a pan puts the picture together before it takes the image's place
    std::size_t frame = 0;
    PictureKey key;
    bool valid = false;
    // What this frame's update did to it, for what the textures must be sent.
    bool whole = false;
    bool patched = false;
};

// Where this frame puts the image, as the navigation placed it.
struct PicturePlacement {
    Rect image;
    Rect area;
    float zoom = 1;  // device pixels per picture pixel
};

struct VisiblePictures {
    // The session's region slots the pictures follow: the frame's own changes, and the neighbours' for the onion
    // skin (none for a view that never shows one); and the name of the picture's texture.
    std::size_t region_slot = canvas_region_slot;
    std::optional<std::size_t> onion_slot = onion_region_slot;
    std::string_view texture_name = "canvas";
    PictureTexture canvas;
    PictureTexture onion;
    std::optional<TexelRect> texels;  // what the pictures and both textures hold from texel (0, 0) on
    PictureGeometry picture;
    bool square_cells = false;
    // The current frame's picture, then the previous and the next frame's while the onion skin shows, and one
    // more that the last frame showed, so that stepping back and forth between frames renders nothing and a step
    // to the next frame renders one picture; their buffers stay allocated, so that a frame renders into warm memory.
    std::array<FramePicture, 4> frames;
    RenderedImage marks;
    bool marks_valid = false;
    std::size_t marks_frame = 0;  // the current frame the marks were made for
    RenderedImage part;           // a changed part, rendered or cut out to be written
    // The crew that renders the pictures' parts side by side, and a full-size part's scratch for each member.
    WorkCrew* crew = &render_crew();
    std::vector<RenderedImage> scratch;
};

// Pictures that follow one region slot and never show an onion skin, in a texture of that name.
VisiblePictures plain_visible_pictures(std::size_t region_slot, std::string_view texture_name);

// Brings the pictures and the textures up to date with the session's region slots for this frame's placement;
// false when the current frame cannot be rendered (the view then says so) after freeing both textures.
bool update_visible_pictures(VisiblePictures& pictures, bool onion_visible, TextureStore& store, Session& session,
                             bool square, const PicturePlacement& placement);

// Whether the session's current frame can be rendered at all: a frame of the document whose visible cels have the
// canvas size.
bool current_frame_renderable(const Session& session);
// For a frame that cannot be: takes the regions, frees both textures and lets the pictures go, so that the next
// frame that can builds them whole.
void release_visible_pictures(VisiblePictures& pictures, TextureStore& store, Session& session);

// Draws the canvas texture and then the onion-skin texture where the texel rectangle's texels lie on the image
// rectangle.
void paint_visible_pictures(const Painter& painter, const VisiblePictures& pictures, const Rect& image);

// The rectangle (points) that the held texel rectangle covers on the image rectangle, and the part of each texture it
// uses.
Rect texels_on_screen(const VisiblePictures& pictures, const Rect& image);

}  // namespace vorlatine
