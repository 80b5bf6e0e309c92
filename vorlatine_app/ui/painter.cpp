/*
 * Turns shapes, meshes, textures and text into commands on one Dear ImGui draw list. Every drawing
 * method ends in `clipped`, which puts the painter's own clip rectangle around the list calls;
 * `line` gets there through `polyline`, and `dashed_path` through `dashed_segments` and `line`.
 * The methods are const because they change the list, not the painter, and shapes cover each other
 * in the order of the calls.
 */
#include "vorlatine_app/ui/painter.hpp"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace vorlatine {

namespace {

ImVec2 im(Vec2 p) { return {p.x, p.y}; }

float distance(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

std::vector<std::pair<Vec2, Vec2>> dashed_segments(std::span<const Vec2> path, float dash, float gap) {
    std::vector<std::pair<Vec2, Vec2>> segments;
    // Written as negations so that NaN is turned away too. With both lengths at 0 the inner loop
    // would never advance.
    if (path.size() < 2 || !(dash > 0) || !(gap > 0) || !std::isfinite(dash) || !std::isfinite(gap)) {
        return segments;
    }
    // Kept across sides, so the pattern does not restart at a corner. Dash 3 and gap 1 on two
    // sides of length 5 draw 0 to 3 and 4 to 5 on the first; the second dash has 2 left and draws
    // 0 to 2 on the next side, then 3 to 5.
    bool drawing = true;
    float left = dash;  // of the current dash or gap
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec2 a = path[i];
        const Vec2 b = path[i + 1];
        const float length = distance(a, b);
        // One point that is not finite discards the whole path, segments already found included;
        // an infinite side would keep the loop below running without end.
        if (!std::isfinite(length)) return {};
        // A dash that reaches a corner ends there and goes on along the next side.
        for (float at = 0; at < length;) {
            // Two equal points in a row give length 0 and skip this loop, so `length` is never 0
            // in the divisions.
            const float step = std::min(left, length - at);
            if (drawing) segments.emplace_back(lerp(a, b, at / length), lerp(a, b, (at + step) / length));
            at += step;
            left -= step;
            if (left <= 0) {
                drawing = !drawing;
                left = drawing ? dash : gap;
            }
        }
    }
    return segments;
}

// The `false` makes the clip replace the one on top of the list's stack instead of intersecting
// with it. `draw` must leave that stack as it found it, since the pop takes whatever is on top. An
// empty clip skips `draw` altogether.
template <class Draw>
void Painter::clipped(Draw draw) const {
    if (clip_.is_empty()) return;
    list_->PushClipRect(im(clip_.min), im(clip_.max), false);
    draw();
    list_->PopClipRect();
}

void Painter::rect_filled(const Rect& rect, float rounding, Color32 color) const {
    clipped([&] { list_->AddRectFilled(im(rect.min), im(rect.max), to_imgui_color(color), rounding); });
}

void Painter::rect_stroke(const Rect& rect, float rounding, const Stroke& stroke, StrokeKind kind) const {
    // The path runs along the middle of the stroke.
    const float shift = kind == StrokeKind::Inside    ? -stroke.width / 2
                        : kind == StrokeKind::Outside ? stroke.width / 2
                                                      : 0.0f;
    const Rect path = rect.expand(shift);
    clipped([&] {
        // The corner radius shifts with the path so that the arcs keep their centres: Inside with
        // width 2 and rounding 4 runs 1 point further in with radius 3. Rounding 0 would give -1
        // there, hence the floor.
        list_->PathRect(im(path.min), im(path.max), std::max(rounding + shift, 0.0f));
        list_->PathStroke(to_imgui_color(stroke.color), ImDrawFlags_Closed, stroke.width);
    });
}

void Painter::line(Vec2 from, Vec2 to, const Stroke& stroke) const {
    const Vec2 points[] = {from, to};
    polyline(points, stroke);
}

void Painter::polyline(std::span<const Vec2> points, const Stroke& stroke, bool closed) const {
    if (points.size() < 2) return;
    clipped([&] {
        // The points are added inside the clipped call, so a skipped draw leaves none on the list.
        // PathStroke empties the path, and the next shape starts afresh.
        for (const Vec2& p : points) list_->PathLineTo(im(p));
        list_->PathStroke(to_imgui_color(stroke.color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
    });
}

void Painter::circle_filled(Vec2 center, float radius, Color32 color) const {
    clipped([&] { list_->AddCircleFilled(im(center), radius, to_imgui_color(color)); });
}

void Painter::circle_stroke(Vec2 center, float radius, const Stroke& stroke) const {
    // With 0 segments Dear ImGui picks the count from the radius.
    clipped([&] { list_->AddCircle(im(center), radius, to_imgui_color(stroke.color), 0, stroke.width); });
}

void Painter::dashed_path(std::span<const Vec2> points, const Stroke& stroke, float dash, float gap) const {
    for (const auto& [from, to] : dashed_segments(points, dash, gap)) line(from, to, stroke);
}

void Painter::mesh(const Mesh& mesh) const {
    // Dear ImGui indexes a draw command's vertices with 16 bits.
    if (mesh.vertices.empty() || mesh.vertices.size() > std::numeric_limits<ImDrawIdx>::max() ||
        mesh.indices.size() % 3 != 0) {
        return;
    }
    // All indices are checked before anything is reserved: a mesh is drawn whole or not at all,
    // and PrimReserve must be followed by exactly the announced number of writes.
    for (const std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) return;
    }
    clipped([&] {
        const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
        list_->PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(mesh.vertices.size()));
        // Read after PrimReserve, which may start a new vertex offset and reset this counter, and
        // before the vertices, whose writes advance it. Mesh indices count from 0, so with a base
        // of 100 index 2 becomes 102.
        const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
        for (const std::uint32_t index : mesh.indices) list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
        for (const MeshVertex& v : mesh.vertices) list_->PrimWriteVtx(im(v.position), white, to_imgui_color(v.color));
    });
}

void Painter::image(TextureId texture, const Rect& rect, const Rect& uv, Color32 tint) const {
    clipped([&] {
        list_->AddImage(reinterpret_cast<ImTextureID>(texture.value), im(rect.min), im(rect.max), im(uv.min),
                        im(uv.max), to_imgui_color(tint));
    });
}

Vec2 painted_text_size(std::string_view text, ImFont* font, float size) {
    // No width limit and no wrapping, so only '\n' breaks a line.
    const ImVec2 measured = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
    return {measured.x, measured.y};
}

Rect Painter::text(Vec2 at, TextAlign horizontal, TextAlign vertical, std::string_view text, ImFont* font, float size,
                   Color32 color) const {
    const Vec2 measured = painted_text_size(text, font, size);
    // An extent of 30 at anchor 100 starts at 100 for Start, 85 for Center and 70 for End.
    const auto place = [](float anchor, float extent, TextAlign align) {
        return align == TextAlign::Start ? anchor : align == TextAlign::Center ? anchor - extent / 2 : anchor - extent;
    };
    const Rect placed = Rect::from_size({place(at.x, measured.x, horizontal), place(at.y, measured.y, vertical)},
                                        measured.x, measured.y);
    clipped([&] {
        list_->AddText(font, size, im(placed.min), to_imgui_color(color), text.data(), text.data() + text.size());
    });
    return placed;
}

}  // namespace vorlatine
