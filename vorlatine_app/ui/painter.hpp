#pragma once

// Shapes added to one of Dear ImGui's draw lists and clipped to a rectangle: fills, strokes on the inside, the
// middle or the outside of an edge, lines, polylines, circles, dashed paths, meshes with a colour per vertex,
// textured rectangles and text. Coordinates are points of the window; colours are premultiplied (Color32).

#include <span>
#include <string_view>
#include <vector>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_app/ui/textures.hpp"

struct ImDrawList;
struct ImFont;

namespace vorlatine {

struct Stroke {
    float width = 1;
    Color32 color;
};

// Where a rectangle's outline lies: inside its edge, centred on it, or outside it.
enum class StrokeKind : std::uint8_t { Inside, Middle, Outside };

struct MeshVertex {
    Vec2 position;
    Color32 color;
};

// A triangle list: each three indices name the corners of one triangle.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

enum class TextAlign : std::uint8_t { Start, Center, End };

// The segments of a dashed path: dashes of `dash` points and gaps of `gap` points along the points, starting
// with a dash at the first point; the pattern runs on around corners, where a dash is split in two. None
// unless both lengths are positive and finite.
std::vector<std::pair<Vec2, Vec2>> dashed_segments(std::span<const Vec2> path, float dash, float gap);

class Painter {
public:
    Painter(ImDrawList* list, Rect clip) : list_(list), clip_(clip) {}

    const Rect& clip_rect() const { return clip_; }
    // The same draw list clipped to the intersection with `clip`.
    Painter with_clip(const Rect& clip) const { return Painter(list_, clip_.intersect(clip)); }

    void rect_filled(const Rect& rect, float rounding, Color32 color) const;
    void rect_stroke(const Rect& rect, float rounding, const Stroke& stroke, StrokeKind kind) const;
    void line(Vec2 from, Vec2 to, const Stroke& stroke) const;
    // An open path unless `closed`.
    void polyline(std::span<const Vec2> points, const Stroke& stroke, bool closed = false) const;
    void circle_filled(Vec2 center, float radius, Color32 color) const;
    void circle_stroke(Vec2 center, float radius, const Stroke& stroke) const;
    void dashed_path(std::span<const Vec2> points, const Stroke& stroke, float dash, float gap) const;
    // The mesh drawn with the toolkit's white texture, so the vertex colours show as they are.
    void mesh(const Mesh& mesh) const;
    // `uv` is the part of the texture to show, in texture coordinates 0 to 1; the texture's pixels are
    // multiplied with `tint`.
    void image(TextureId texture, const Rect& rect, const Rect& uv, Color32 tint) const;
    // Draws one line of text with its anchor at `at`, aligned on each axis as given; returns where it went.
    Rect text(Vec2 at, TextAlign horizontal, TextAlign vertical, std::string_view text, ImFont* font, float size,
              Color32 color) const;

private:
    template <class Draw>
    void clipped(Draw draw) const;

    ImDrawList* list_;
    Rect clip_;
};

// The size of a text as Painter::text draws it in that font at that size, lines split at '\n'.
Vec2 painted_text_size(std::string_view text, ImFont* font, float size);

}  // namespace vorlatine
