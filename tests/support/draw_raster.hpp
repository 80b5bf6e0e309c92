/*
 * Turns the current ImGui context's last draw data into an RGBA picture on the CPU.
 * rasterize_draw_data starts from opaque black, fetches the atlas once, then walks lists, commands
 * and index triples in submission order, handing each triangle to raster_detail::triangle, which
 * blends straight into the shared image. That order matters, since later triangles cover earlier
 * ones. Positions and clip rectangles are used directly as picture pixels, with no display offset
 * or scale applied.
 */
#pragma once
// A small software renderer for Dear ImGui's draw data, so that a headless frame can be looked at: every
// triangle is filled with its interpolated vertex colours times the font atlas (the only texture the panels
// of a headless frame sample), blended over the picture with straight alpha, inside its clip rectangle.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "vorlatine_render/lib.hpp"

namespace vorlatine::testing {

// Borrows the pixels: they belong to ImGui's font atlas, so this must not outlive it or a rebuild
// of it.
struct Atlas {
    const unsigned char* rgba = nullptr;
    int width = 0;
    int height = 0;
};

// The current context's font atlas.
inline Atlas current_atlas() {
    Atlas atlas;
    unsigned char* pixels = nullptr;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &atlas.width, &atlas.height);
    atlas.rgba = pixels;
    return atlas;
}

namespace raster_detail {

struct Sample {
    float r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest: 0x80ff0000 gives blue 1 and alpha 128/255.
inline Sample vertex_color(ImU32 c) {
    return {float(c & 0xff) / 255, float((c >> 8) & 0xff) / 255, float((c >> 16) & 0xff) / 255,
            float((c >> 24) & 0xff) / 255};
}

inline void triangle(RenderedImage& image, const Atlas& atlas, const ImDrawVert& v0, const ImDrawVert& v1,
                     const ImDrawVert& v2, const ImVec4& clip) {
    // Twice the signed area. Dividing the weights by it makes them positive inside for either
    // winding, and the check below keeps flat triangles from dividing by zero.
    const float area = (v1.pos.x - v0.pos.x) * (v2.pos.y - v0.pos.y) - (v2.pos.x - v0.pos.x) * (v1.pos.y - v0.pos.y);
    if (std::abs(area) < 1e-6f) return;
    // The box is rounded outwards and its end is exclusive: a span from 3.4 to 7.2 visits columns
    // 3 to 7.
    const int x0 = std::max<int>(std::floor(std::max(std::min({v0.pos.x, v1.pos.x, v2.pos.x}), clip.x)), 0);
    const int y0 = std::max<int>(std::floor(std::max(std::min({v0.pos.y, v1.pos.y, v2.pos.y}), clip.y)), 0);
    const int x1 = std::min<int>(std::ceil(std::min(std::max({v0.pos.x, v1.pos.x, v2.pos.x}), clip.z)), image.width);
    const int y1 = std::min<int>(std::ceil(std::min(std::max({v0.pos.y, v1.pos.y, v2.pos.y}), clip.w)), image.height);
    const Sample c0 = vertex_color(v0.col), c1 = vertex_color(v1.col), c2 = vertex_color(v2.col);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Barycentric weights at the pixel's centre. For (0,0), (4,0), (0,4) the area is 16,
            // and pixel (0,0) gets 0.75, 0.125 and 0.125.
            const float w0 = ((v1.pos.x - px) * (v2.pos.y - py) - (v2.pos.x - px) * (v1.pos.y - py)) / area;
            const float w1 = ((v2.pos.x - px) * (v0.pos.y - py) - (v0.pos.x - px) * (v2.pos.y - py)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float u = w0 * v0.uv.x + w1 * v1.uv.x + w2 * v2.uv.x;
            const float v = w0 * v0.uv.y + w1 * v1.uv.y + w2 * v2.uv.y;
            // Nearest texel; the clamp keeps u = 1 on the last column instead of one past it.
            const int tx = std::clamp(int(u * atlas.width), 0, atlas.width - 1);
            const int ty = std::clamp(int(v * atlas.height), 0, atlas.height - 1);
            const unsigned char* t = atlas.rgba + (std::size_t(ty) * atlas.width + tx) * 4;
            const float a = (w0 * c0.a + w1 * c1.a + w2 * c2.a) * t[3] / 255;
            const float src[3] = {(w0 * c0.r + w1 * c1.r + w2 * c2.r) * t[0] / 255,
                                  (w0 * c0.g + w1 * c1.g + w2 * c2.g) * t[1] / 255,
                                  (w0 * c0.b + w1 * c1.b + w2 * c2.b) * t[2] / 255};
            std::uint8_t* out = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
            // Half-transparent white over black gives 127.5, rounded to 128.
            for (int k = 0; k < 3; ++k) out[k] = std::uint8_t(std::lround(src[k] * 255 * a + out[k] * (1 - a)));
            out[3] = 255;
        }
    }
}

}  // namespace raster_detail

// The draw data of the current context's last frame as an opaque picture of that size, on black.
inline RenderedImage rasterize_draw_data(std::uint32_t width, std::uint32_t height) {
    RenderedImage image{std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0), width, height};
    // Done before the null check, so a context without draw data still yields an opaque picture.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return image;
    const Atlas atlas = current_atlas();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset + e;
                // Indices count from the command's own vertex offset, not from the start of the
                // list's buffer.
                const ImDrawVert* verts = list->VtxBuffer.Data + cmd.VtxOffset;
                raster_detail::triangle(image, atlas, verts[idx[0]], verts[idx[1]], verts[idx[2]], cmd.ClipRect);
            }
        }
    }
    return image;
}

}  // namespace vorlatine::testing
