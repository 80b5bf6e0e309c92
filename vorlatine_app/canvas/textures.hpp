#pragma once
// Textures of whole frames kept up to date from the session's changed regions, as the animation preview keeps
// its own: whole when what they were built for changed, else only the changed rectangles, at a whole reduction
// factor that keeps every texture within the store's largest side and 32 Mi pixels. And the canvas view's
// textures, which hold only what it shows (view_pictures.hpp), brought up to date once a frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "vorlatine_app/canvas/view.hpp"
#include "vorlatine_app/canvas/view_state.hpp"
#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/region.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

class Painter;

// Every canvas texture stays at or below this many pixels, half the renderer's limit.
inline constexpr std::uint64_t max_canvas_texture_pixels = 0x2000000;

// One rectangle of new texture content at texture pixel (x, y).
struct TexturePatch {
    RenderedImage image;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool operator==(const TexturePatch&) const = default;
};

// What one changed region turns into.
struct TextureUpdate {
    struct NoChange {
        bool operator==(const NoChange&) const = default;
    };
    struct Whole {
        RenderedImage image;
        bool operator==(const Whole&) const = default;
    };
    using Patches = std::vector<TexturePatch>;

    std::variant<NoChange, Whole, TexturePatch, Patches> value;
    bool operator==(const TextureUpdate&) const = default;
};

// A walk over the rectangles of one region: a pending rectangle first, then the runs of set tiles, each run
// merged with the rows below that have the same run set.
class PatchIterator {
public:
    PatchIterator(const Document& document, std::size_t frame, bool square, std::uint32_t factor,
                  std::optional<CellRect> pending, std::optional<TileMask> tiles);

    // The next rectangle, clipped to the canvas; rectangles wholly outside it are passed over.
    std::optional<CellRect> next_rectangle();

    const Document& document() const { return *document_; }
    std::size_t frame() const { return frame_; }
    bool square() const { return square_; }
    std::uint32_t factor() const { return factor_; }
    std::uint32_t cell_width() const { return cell_width_; }
    std::uint32_t cell_height() const { return cell_height_; }

    // Set when a rendering was refused; the walk then gives nothing more.
    bool failed = false;

private:
    const Document* document_;
    std::size_t frame_;
    bool square_;
    std::uint32_t factor_;
    std::uint32_t columns_;
    std::uint32_t rows_;
    std::uint32_t cell_width_;
    std::uint32_t cell_height_;
    std::optional<CellRect> pending_;
    std::optional<TileMask> tiles_;
    std::uint32_t row_ = 0;
};

// The next rectangle rendered at full size, placed at its pixel position.
std::optional<TexturePatch> next_patch(PatchIterator& walk);
// The next rectangle rendered at the walk's factor, placed where the reduced renderer puts it.
std::optional<TexturePatch> next_reduced_patch(PatchIterator& walk);

// The cell's pixel width and height: both sides the larger one with square cells.
std::pair<std::uint32_t, std::uint32_t> cell_pixel_size(const Document& document, bool square);
// The full-size picture of the canvas in pixels.
std::pair<std::uint32_t, std::uint32_t> full_image_size(const Document& document, bool square);
// The smallest whole factor at which the picture fits the largest side and the pixel bound.
std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);
// Square cells while a resize preview shows them, else the document's own cell shape.
bool square_flag(const Document& document, const std::optional<ResizePreview>& preview);

// None when the renderer refused; then nothing of the region was rendered.
std::optional<TextureUpdate> render_texture_update(const Document& document, bool square, std::size_t frame,
                                                   const ChangedRegion& region, std::uint32_t factor);

// Brings the canvas view's pictures and textures up to date with slots 0 and 1 of the session once a frame, for
// where the view places the image this frame; false when the current frame cannot be rendered (the view then
// says so).
bool update_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session,
                            const std::optional<ResizePreview>& preview, const ViewPlacement& placement);

// Frees the canvas view's textures for a frame that cannot be rendered (see release_view_pictures).
void release_canvas_textures(CanvasViewState& state, TextureStore& store, Session& session);

// Draws the canvas texture and then the onion-skin texture where their texels lie on the image rectangle.
void paint_canvas_textures(const Painter& painter, const CanvasViewState& state, const Rect& image);

}  // namespace vorlatine
