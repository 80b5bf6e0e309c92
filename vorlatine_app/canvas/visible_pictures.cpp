#include "vorlatine_app/canvas/visible_pictures.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "vorlatine_app/canvas/onion_skin.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

namespace {

constexpr std::size_t current_picture = 0, previous_picture = 1, next_picture = 2, spare_picture = 3;

// At the shown resolution every texel is one screen pixel or is magnified whole: no filtering, no mipmaps.
constexpr TextureOptions view_texture_options{TextureFilter::Nearest, TextureFilter::Nearest, false};
// Textures grow in steps of this many texels, so that a texel rectangle a little larger than the last one reuses it.
constexpr std::uint32_t texture_step = 256;

void drop(PictureTexture& texture, TextureStore& store) {
    if (texture.texture) store.free(*texture.texture);
    texture = {};
}

void forget(VisiblePictures& pictures) {
    for (FramePicture& picture : pictures.frames) picture.valid = false;
    pictures.marks_valid = false;
}

// A texture of at least width x height texels; true when it is new, and so holds nothing yet.
bool fit_texture(PictureTexture& texture, TextureStore& store, std::string_view name, std::uint32_t width,
                 std::uint32_t height, bool& failed) {
    if (texture.texture && texture.width >= width && texture.height >= height) return false;
    const std::uint32_t side = std::max(store.max_side(), 1u);
    const auto grown = [&](std::uint32_t wanted, std::uint32_t had) {
        const std::uint64_t stepped =
            (std::uint64_t{std::max(wanted, had)} + texture_step - 1) / texture_step * texture_step;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(stepped, side));
    };
    const std::uint32_t w = grown(width, texture.width), h = grown(height, texture.height);
    drop(texture, store);
    const RenderedImage blank{std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0), w, h};
    texture.texture = store.create(name, blank, view_texture_options);
    if (!texture.texture) {
        failed = true;
        return false;
    }
    texture.width = w;
    texture.height = h;
    return true;
}

// The rectangle `rect` of `from` into `to` with its top-left corner at (x, y).
void copy_part(const RenderedImage& from, const ReducedRect& rect, RenderedImage& to, std::uint32_t x,
               std::uint32_t y) {
    for (std::uint32_t row = 0; row < rect.height; ++row) {
        std::memcpy(to.rgba.data() + ((std::size_t{y} + row) * to.width + x) * 4,
                    from.rgba.data() + ((std::size_t{rect.y} + row) * from.width + rect.x) * 4,
                    std::size_t{rect.width} * 4);
    }
}

// Copies the whole of `from` into `to` with its top-left corner at (x, y).
void blit(const RenderedImage& from, RenderedImage& to, std::uint32_t x, std::uint32_t y) {
    copy_part(from, {0, 0, from.width, from.height}, to, x, y);
}

// A part of a held picture to make, into `to` at (x, y): the texels `rect` of a frame rendered, or the same
// rectangle of `from` copied.
struct PartJob {
    std::size_t picture = 0;
    std::size_t frame = 0;
    ReducedRect rect;
    const RenderedImage* from = nullptr;
    RenderedImage* to = nullptr;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// Fewer rows than this are not worth a call of their own.
constexpr std::uint32_t least_rows = 32;

// The rectangle cut into bands of rows, one for each member of the crew where there are rows enough; each band but
// the last a multiple of `unit` rows high.
std::vector<ReducedRect> row_bands(const ReducedRect& rect, std::size_t members, std::uint32_t unit) {
    std::uint32_t rows = (rect.height + std::uint32_t(members) - 1) / std::uint32_t(members);
    rows = std::max(rows, least_rows);
    rows = (rows + unit - 1) / unit * unit;
    std::vector<ReducedRect> bands;
    for (std::uint32_t top = 0; top < rect.height; top += rows)
        bands.push_back({rect.x, rect.y + top, rect.width, std::min(rows, rect.height - top)});
    return bands;
}

// Adds the job cut into bands of rows; at full size a rendered band starts on a cell edge (`cell_height` rows
// apart).
void add_bands(std::vector<PartJob>& jobs, const PartJob& job, std::size_t members, std::uint32_t cell_height) {
    const std::uint32_t unit = job.from == nullptr ? std::max(cell_height, 1u) : 1;
    for (const ReducedRect& rows : row_bands(job.rect, members, unit)) {
        PartJob band = job;
        band.rect = rows;
        band.y += rows.y - job.rect.y;
        jobs.push_back(band);
    }
}

// Makes every part on the crew; which pictures had any rendering refused.
std::array<bool, 4> make_parts(VisiblePictures& pictures, const std::vector<PartJob>& jobs, const Document& document,
                               CellShape shape, const TexelRect& texels) {
    WorkCrew& crew = *pictures.crew;
    pictures.scratch.resize(crew.size());
    std::vector<char> refused(jobs.size(), 0);
    crew.run(jobs.size(), [&](std::size_t index, std::size_t member) {
        const PartJob& job = jobs[index];
        if (job.from != nullptr) {
            copy_part(*job.from, job.rect, *job.to, job.x, job.y);
        } else if (texels.reduction > 1) {
            // A reduced texel rectangle renders straight into place.
            refused[index] =
                !render_averaged_at(document, job.frame, shape, texels.reduction, job.rect, *job.to, job.x, job.y);
        } else if (render_texels(document, job.frame, shape, texels, job.rect, pictures.scratch[member])) {
            blit(pictures.scratch[member], *job.to, job.x, job.y);
        } else {
            refused[index] = 1;
        }
    });
    std::array<bool, 4> refused_at{};
    for (std::size_t index = 0; index < jobs.size(); ++index) refused_at[jobs[index].picture] |= refused[index] != 0;
    return refused_at;
}

// Gives the image the rectangle's size, keeping its allocation.
void size_to(RenderedImage& image, const ReducedRect& rect) {
    image.width = rect.width;
    image.height = rect.height;
    image.rgba.resize(std::size_t{rect.width} * rect.height * 4);
}

// The rectangle of `from` at (x, y) into `to`, which takes its size.
void cut(const RenderedImage& from, const ReducedRect& rect, RenderedImage& to) {
    size_to(to, rect);
    copy_part(from, rect, to, 0, 0);
}

// The changed parts of the texel rectangle, in texels of the texel rectangle (from its top-left corner).
std::vector<ReducedRect> changed_parts(const ChangedRegion& region, const Document& document, const TexelRect& texels,
                                       const PictureGeometry& picture) {
    std::vector<ReducedRect> parts;
    std::optional<CellRect> pending;
    std::optional<TileMask> tiles;
    if (region.kind == ChangedRegion::Kind::Rect) pending = CellRect{region.x, region.y, region.width, region.height};
    if (region.kind == ChangedRegion::Kind::Tiles) tiles = region.tiles;
    if (!pending && !tiles) return parts;
    PatchIterator walk(document, pending, tiles);
    while (const auto cells = walk.next_rectangle()) {
        if (auto part = texels_of_cells(texels, picture, *cells)) {
            part->x -= texels.rect.x;
            part->y -= texels.rect.y;
            parts.push_back(*part);
        }
    }
    return parts;
}

// The frame each position of the pictures shows: the current frame, and its neighbours while the onion skin shows.
std::array<std::optional<std::size_t>, 4> wanted_frames(std::size_t frame, std::size_t count, bool onion) {
    std::array<std::optional<std::size_t>, 4> wanted;
    wanted[current_picture] = frame;
    if (onion && frame > 0) wanted[previous_picture] = frame - 1;
    if (onion && frame + 1 < count) wanted[next_picture] = frame + 1;
    return wanted;
}

// Moves a held picture of each wanted frame to its position, and one that no position wants to the spare one; the
// other buffers are handed to the positions still without a picture. True where a position's picture changed.
std::array<bool, 4> arrange(std::array<FramePicture, 4>& frames,
                            const std::array<std::optional<std::size_t>, 4>& wanted) {
    std::array<FramePicture, 4> old = std::move(frames);
    std::array<bool, 4> taken{}, placed{}, moved{};
    for (std::size_t at = 0; at < frames.size(); ++at) {
        if (!wanted[at]) continue;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (taken[i] || !old[i].valid || old[i].frame != *wanted[at]) continue;
            frames[at] = std::move(old[i]);
            taken[i] = placed[at] = true;
            moved[at] = i != at;
            break;
        }
    }
    for (std::size_t i = 0; i < old.size() && !placed[spare_picture]; ++i) {
        if (taken[i] || !old[i].valid) continue;
        frames[spare_picture] = std::move(old[i]);
        taken[i] = placed[spare_picture] = true;
    }
    std::size_t next = 0;
    for (std::size_t at = 0; at < frames.size(); ++at) {
        if (placed[at]) continue;
        while (taken[next]) ++next;
        frames[at] = std::move(old[next]);
        frames[at].valid = false;
        taken[next] = true;
    }
    return moved;
}

PictureKey key_of(const Document& document, std::size_t frame) {
    PictureKey key;
    key.cels.reserve(document.layers.size());
    key.visible.reserve(document.layers.size());
    for (std::size_t layer = 0; layer < document.layers.size(); ++layer) {
        const Grid* cel = document.cel(layer, frame);
        key.cels.push_back(cel != nullptr ? cel->cells.version() : 0);
        key.visible.push_back(document.layers[layer].visible);
    }
    key.font = document.font.version();
    key.palette = document.palette;
    return key;
}

// Whether only the cels differ: what changed lies in the session's changed regions, and patching those brings
// the picture up to date.
bool only_cels_differ(const PictureKey& held, const PictureKey& now) {
    return held.visible == now.visible && held.font == now.font && held.palette == now.palette &&
           held.cels.size() == now.cels.size();
}

// Moves the held pictures to a texel rectangle of the same reduction: what both rectangles hold is copied, what only
// the new one holds is rendered. False when nothing is shared or a rendering was refused; then nothing is kept.
bool move_texels(VisiblePictures& pictures, const TexelRect& to, const Document& document, CellShape shape,
                 std::uint32_t cell_height) {
    const ReducedRect& a = pictures.texels->rect;
    const ReducedRect& b = to.rect;
    const std::uint32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const std::uint32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return false;
    // The parts of the new rectangle outside the shared one: the rows above and below it, then beside it.
    std::vector<ReducedRect> bands;
    const auto add = [&](std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
        if (w != 0 && h != 0) bands.push_back({x, y, w, h});
    };
    add(b.x, b.y, b.width, y0 - b.y);
    add(b.x, y1, b.width, b.y + b.height - y1);
    add(b.x, y0, x0 - b.x, y1 - y0);
    add(x1, y0, b.x + b.width - x1, y1 - y0);
    // The spare picture is let go rather than moved: it would cost as much as a shown one.
    pictures.frames[spare_picture].valid = false;
    const std::size_t members = pictures.crew->size();
    std::vector<PartJob> jobs;
    for (std::size_t at = 0; at < pictures.frames.size(); ++at) {
        FramePicture& held = pictures.frames[at];
        if (!held.valid) continue;
        size_to(held.moved, b);
        add_bands(
            jobs,
            {at, held.frame, {x0 - a.x, y0 - a.y, x1 - x0, y1 - y0}, &held.image, &held.moved, x0 - b.x, y0 - b.y},
            members, cell_height);
        for (const ReducedRect& band : bands)
            add_bands(jobs, {at, held.frame, band, nullptr, &held.moved, band.x - b.x, band.y - b.y}, members,
                      cell_height);
    }
    const std::array<bool, 4> refused = make_parts(pictures, jobs, document, shape, to);
    if (std::ranges::any_of(refused, [](bool refused_here) { return refused_here; })) return false;
    for (FramePicture& held : pictures.frames) {
        if (held.valid) std::swap(held.image, held.moved);
    }
    return true;
}

// The changes this update follows: the frame's own, and the neighbours' while the onion skin shows; the onion's
// region slot is emptied either way, so that turning the skin on later starts from what it then shows.
ChangedRegion take_changes(VisiblePictures& pictures, Session& session, bool onion_visible) {
    ChangedRegion region = take_region_slot(session.region_slots, pictures.region_slot);
    if (pictures.onion_slot) {
        const ChangedRegion onion_region = take_region_slot(session.region_slots, *pictures.onion_slot);
        if (onion_visible) region = ChangedRegion::union_of(region, onion_region);
    }
    return region;
}

// What placing the texel rectangle over the visible part did to it.
enum class TexelsChange : std::uint8_t { Hidden, Kept, Moved };

// Sets the texel rectangle to hold the visible part: kept while it holds it, moved by a pan (what both hold is kept),
// else made anew with nothing held; Hidden, with nothing held, while nothing of the image is on screen.
TexelsChange place_texels(VisiblePictures& pictures, const Document& document, bool square,
                          const PicturePlacement& placement, std::uint32_t max_side) {
    const auto [cell_width, cell_height] = cell_pixel_size(document, square);
    const PictureGeometry picture{cell_width * document.width, cell_height * document.height, cell_width, cell_height};
    const auto visible = visible_texels(placement.image, placement.area, placement.zoom, picture, max_side);
    if (!visible) {
        // What changes meanwhile is rendered once the image shows again.
        pictures.texels.reset();
        forget(pictures);
        return TexelsChange::Hidden;
    }
    if (!pictures.texels || pictures.picture != picture || pictures.square_cells != square ||
        pictures.texels->reduction != visible->reduction) {
        pictures.texels = widened_texels(*visible, placement.zoom, picture);
        pictures.picture = picture;
        pictures.square_cells = square;
        forget(pictures);
        return TexelsChange::Kept;
    }
    if (holds_texels(*pictures.texels, *visible)) return TexelsChange::Kept;
    // A pan: what stays on screen is kept, so that a drag renders only the strips it brings in.
    const TexelRect to = widened_texels(*visible, placement.zoom, picture);
    const CellShape shape = square ? CellShape::Square : CellShape::Native;
    if (!move_texels(pictures, to, document, shape, picture.cell_height)) forget(pictures);
    pictures.texels = to;
    pictures.marks_valid = false;
    return TexelsChange::Moved;
}

// Both textures at least the texel rectangle's size (the onion's only while it shows; one that cannot be made is let
// go). Whether the canvas texture is new and so holds nothing yet; none when it cannot be made.
std::optional<bool> fit_textures(VisiblePictures& pictures, TextureStore& store, bool onion_visible) {
    const std::uint32_t width = pictures.texels->rect.width, height = pictures.texels->rect.height;
    bool failed = false;
    const bool new_canvas = fit_texture(pictures.canvas, store, pictures.texture_name, width, height, failed);
    if (failed) return std::nullopt;
    if (onion_visible && fit_texture(pictures.onion, store, "onion-skin", width, height, failed))
        pictures.marks_valid = false;
    if (failed) drop(pictures.onion, store);
    return new_canvas;
}

// A held picture whose frame is as it was rendered stays, whatever the regions say; one whose cels alone changed
// is patched at the changed `parts` when the regions can say where (`patchable`); any other is let go.
void patch_held_pictures(VisiblePictures& pictures, const Document& document, CellShape shape,
                         const std::vector<ReducedRect>& parts, bool patchable) {
    const TexelRect& texels = *pictures.texels;
    for (FramePicture& held : pictures.frames) {
        held.whole = held.patched = false;
        if (!held.valid) continue;
        if (held.frame >= document.frames.size()) {
            held.valid = false;
            continue;
        }
        PictureKey now = key_of(document, held.frame);
        if (now == held.key) continue;
        held.valid = patchable && only_cels_differ(held.key, now);
        held.key = std::move(now);
        if (!held.valid) continue;
        for (const ReducedRect& part : parts) {
            const ReducedRect at{texels.rect.x + part.x, texels.rect.y + part.y, part.width, part.height};
            if (!render_texels(document, held.frame, shape, texels, at, pictures.part)) {
                held.valid = false;
                break;
            }
            blit(pictures.part, held.image, part.x, part.y);
        }
        held.patched = held.valid;
    }
}

// Renders the wanted pictures still missing, side by side; false when the current frame's was refused (a
// neighbour that cannot be rendered shows no marks).
bool render_missing_pictures(VisiblePictures& pictures, const Document& document, CellShape shape,
                             const std::array<std::optional<std::size_t>, 4>& wanted) {
    const TexelRect& texels = *pictures.texels;
    std::vector<PartJob> jobs;
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        FramePicture& held = pictures.frames[at];
        if (!wanted[at] || held.valid) continue;
        size_to(held.image, texels.rect);
        add_bands(jobs, {at, *wanted[at], texels.rect, nullptr, &held.image, 0, 0}, pictures.crew->size(),
                  pictures.picture.cell_height);
    }
    const std::array<bool, 4> refused = make_parts(pictures, jobs, document, shape, texels);
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        FramePicture& held = pictures.frames[at];
        if (!wanted[at] || held.valid) continue;
        if (refused[at]) {
            if (at == current_picture) return false;
            continue;
        }
        held.frame = *wanted[at];
        held.key = key_of(document, held.frame);
        held.valid = held.whole = true;
    }
    return true;
}

// The canvas texture: the whole current picture when it is new to the texture (`anew`, or rendered whole this
// update), else its patched parts; false when the store refused a write.
bool write_canvas_texture(VisiblePictures& pictures, TextureStore& store, const std::vector<ReducedRect>& parts,
                          bool anew) {
    const FramePicture& current = pictures.frames[current_picture];
    const TextureId texture = *pictures.canvas.texture;
    if (anew || current.whole) return store.write(texture, 0, 0, current.image);
    if (!current.patched) return true;
    for (const ReducedRect& part : parts) {
        cut(current.image, part, pictures.part);
        if (!store.write(texture, part.x, part.y, pictures.part)) return false;
    }
    return true;
}

// The onion-skin texture while it shows: marked again whole when a shown picture is new to its position or the current
// frame changed, else at the patched parts; a refused write lets the texture go.
void write_onion_texture(VisiblePictures& pictures, TextureStore& store, const std::vector<ReducedRect>& parts,
                         const std::array<std::optional<std::size_t>, 4>& wanted, const std::array<bool, 4>& moved,
                         std::size_t frame) {
    const FramePicture& current = pictures.frames[current_picture];
    const FramePicture& before = pictures.frames[previous_picture];
    const FramePicture& after = pictures.frames[next_picture];
    const RenderedImage* previous = wanted[previous_picture] && before.valid ? &before.image : nullptr;
    const RenderedImage* next = wanted[next_picture] && after.valid ? &after.image : nullptr;
    bool remark = !pictures.marks_valid;
    bool repatch = false;
    for (std::size_t at = 0; at < spare_picture; ++at) {
        remark = remark || pictures.frames[at].whole || moved[at];
        repatch = repatch || pictures.frames[at].patched;
    }
    // Which neighbours there are changes with the frame too, as the pictures were arranged for it.
    remark = remark || pictures.marks_frame != frame;
    RenderedImage& marks = pictures.marks;
    const auto lose_onion = [&] {
        drop(pictures.onion, store);
        pictures.marks_valid = false;
    };
    if (remark) {
        const std::uint32_t width = pictures.texels->rect.width, height = pictures.texels->rect.height;
        size_to(marks, {0, 0, width, height});
        const std::vector<ReducedRect> bands = row_bands({0, 0, width, height}, pictures.crew->size(), 1);
        pictures.crew->run(bands.size(), [&](std::size_t band, std::size_t) {
            mark_onion(current.image, previous, next, bands[band], marks);
        });
        pictures.marks_valid = true;
        pictures.marks_frame = frame;
        if (!store.write(*pictures.onion.texture, 0, 0, marks)) lose_onion();
        return;
    }
    if (!repatch) return;
    for (const ReducedRect& part : parts) {
        mark_onion(current.image, previous, next, part, marks);
        cut(marks, part, pictures.part);
        if (!store.write(*pictures.onion.texture, part.x, part.y, pictures.part)) {
            lose_onion();
            return;
        }
    }
}

}  // namespace

VisiblePictures plain_visible_pictures(std::size_t region_slot, std::string_view texture_name) {
    VisiblePictures pictures;
    pictures.region_slot = region_slot;
    pictures.onion_slot.reset();
    pictures.texture_name = texture_name;
    return pictures;
}

bool current_frame_renderable(const Session& session) {
    return session.current_frame < session.document.frames.size() &&
           session.document.visible_cels(session.current_frame).has_value();
}

void release_visible_pictures(VisiblePictures& pictures, TextureStore& store, Session& session) {
    take_region_slot(session.region_slots, pictures.region_slot);
    if (pictures.onion_slot) take_region_slot(session.region_slots, *pictures.onion_slot);
    drop(pictures.canvas, store);
    drop(pictures.onion, store);
    pictures.texels.reset();
    forget(pictures);
}

bool update_visible_pictures(VisiblePictures& pictures, bool onion_visible, TextureStore& store, Session& session,
                             bool square, const PicturePlacement& placement) {
    const ChangedRegion region = take_changes(pictures, session, onion_visible);
    const auto refuse = [&] {
        release_visible_pictures(pictures, store, session);
        return false;
    };
    if (!current_frame_renderable(session)) return refuse();
    if (!onion_visible) drop(pictures.onion, store);

    const Document& document = session.document;
    const CellShape shape = square ? CellShape::Square : CellShape::Native;
    const TexelsChange change = place_texels(pictures, document, square, placement, store.max_side());
    if (change == TexelsChange::Hidden) return true;
    const std::optional<bool> new_canvas = fit_textures(pictures, store, onion_visible);
    if (!new_canvas) return refuse();

    const bool patchable = region.kind == ChangedRegion::Kind::Rect || region.kind == ChangedRegion::Kind::Tiles;
    const std::vector<ReducedRect> parts =
        patchable ? changed_parts(region, document, *pictures.texels, pictures.picture) : std::vector<ReducedRect>{};
    patch_held_pictures(pictures, document, shape, parts, patchable);
    const auto wanted = wanted_frames(session.current_frame, document.frames.size(), onion_visible);
    const std::array<bool, 4> moved = arrange(pictures.frames, wanted);
    if (!render_missing_pictures(pictures, document, shape, wanted)) return refuse();

    const bool anew = *new_canvas || moved[current_picture] || change == TexelsChange::Moved;
    if (!write_canvas_texture(pictures, store, parts, anew)) return refuse();
    if (onion_visible && pictures.onion.texture)
        write_onion_texture(pictures, store, parts, wanted, moved, session.current_frame);
    return true;
}

Rect texels_on_screen(const VisiblePictures& pictures, const Rect& image) {
    if (!pictures.texels || pictures.picture.width == 0 || pictures.picture.height == 0) return {};
    const TexelRect& texels = *pictures.texels;
    // In double: far into a large zoomed picture, float points would miss the texel edges.
    const double sx = double(image.width()) / pictures.picture.width * texels.reduction;
    const double sy = double(image.height()) / pictures.picture.height * texels.reduction;
    const ReducedRect& r = texels.rect;
    return {{float(image.min.x + r.x * sx), float(image.min.y + r.y * sy)},
            {float(image.min.x + (double(r.x) + r.width) * sx), float(image.min.y + (double(r.y) + r.height) * sy)}};
}

void paint_visible_pictures(const Painter& painter, const VisiblePictures& pictures, const Rect& image) {
    if (!pictures.texels) return;
    const Rect rect = texels_on_screen(pictures, image);
    for (const PictureTexture* texture : {&pictures.canvas, &pictures.onion}) {
        if (!texture->texture) continue;
        const Rect uv{{0, 0},
                      {float(pictures.texels->rect.width) / float(texture->width),
                       float(pictures.texels->rect.height) / float(texture->height)}};
        painter.image(*texture->texture, rect, uv, Color32::rgb(255, 255, 255));
    }
}

}  // namespace vorlatine
