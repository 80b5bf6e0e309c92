#include "vorlatine_app/ui/fonts.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace vorlatine {

namespace {

// Latin (Latin-1, Extended-A and -B, Extended Additional), Greek and Coptic, Cyrillic and its Supplement, Greek
// Extended, General Punctuation (… — “ ”), the minus sign, box drawing and block elements: layer and font names
// in these scripts show as they are written.
constexpr ImWchar interface_ranges[] = {0x0020, 0x024F, 0x0370, 0x052F, 0x1E00, 0x206F,
                                        0x2212, 0x2212, 0x2500, 0x259F, 0};

// DejaVu has no U+23F4 to U+23F7 (the arrow keys' names in shortcut texts): they are drawn into the atlas as
// filled triangles, pointing left, right, up and down.
enum class Pointing { Left, Right, Up, Down };
struct DrawnGlyph {
    ImWchar code;
    Pointing pointing;
};
constexpr std::array<DrawnGlyph, 4> drawn_glyphs = {{
    {0x23F4, Pointing::Left},
    {0x23F5, Pointing::Right},
    {0x23F6, Pointing::Up},
    {0x23F7, Pointing::Down},
}};

std::expected<ImFont*, std::string> add_font(ImFontAtlas& atlas, const std::filesystem::path& path, float size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return std::unexpected(path.string() + ": the file cannot be opened");
    const std::streamoff length = in.tellg();
    if (length < 0) return std::unexpected(path.string() + ": the file cannot be read");
    if (length == 0) return std::unexpected(path.string() + ": the file is empty");
    if (length > std::numeric_limits<int>::max())
        return std::unexpected(path.string() + ": not a font Dear ImGui can read");
    // Read whole into the buffer the atlas owns and frees with its own allocator: a font is read at every start.
    void* owned = ImGui::MemAlloc(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(static_cast<char*>(owned), length)) {
        ImGui::MemFree(owned);
        return std::unexpected(path.string() + ": the file cannot be read");
    }
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    ImFont* font = atlas.AddFontFromMemoryTTF(owned, static_cast<int>(length), size, &config, interface_ranges);
    if (font == nullptr) return std::unexpected(path.string() + ": not a font Dear ImGui can read");
    return font;
}

// Whether the centre of sub-pixel (x, y) of a w x h box lies in the triangle.
bool inside(Pointing pointing, float x, float y, float w, float h) {
    switch (pointing) {
        case Pointing::Right:
            return std::abs(y - h / 2) <= (h / 2) * (1 - x / w);
        case Pointing::Left:
            return std::abs(y - h / 2) <= (h / 2) * (x / w);
        case Pointing::Down:
            return std::abs(x - w / 2) <= (w / 2) * (1 - y / h);
        case Pointing::Up:
            return std::abs(x - w / 2) <= (w / 2) * (y / h);
    }
    return false;
}

void draw_triangle(ImFontAtlas& atlas, const ImFontAtlasCustomRect& rect, Pointing pointing) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    constexpr int samples = 4;
    for (int y = 0; y < rect.Height; ++y) {
        for (int x = 0; x < rect.Width; ++x) {
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    covered +=
                        inside(pointing, x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples, rect.Width, rect.Height);
                }
            }
            pixels[(rect.Y + y) * width + rect.X + x] = static_cast<unsigned char>(covered * 255 / (samples * samples));
        }
    }
}

// The interface fonts rasterised into `atlas`, cleared first, for `scale` device pixels per point.
std::expected<InterfaceFonts, std::string> build_fonts(ImFontAtlas& atlas, float scale, const FontFiles& files) {
    atlas.Clear();
    // The texture is as tall as the glyphs need rather than the next power of two: less to convert and upload.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    InterfaceFonts fonts;
    struct Wanted {
        ImFont** font;
        const std::filesystem::path* path;
        float size;
    };
    const Wanted wanted[] = {
        {&fonts.body, &files.proportional, body_text_size},
        {&fonts.small, &files.proportional, small_text_size},
        {&fonts.heading, &files.proportional, heading_text_size},
        {&fonts.monospace, &files.monospace, monospace_text_size},
    };
    std::vector<std::pair<int, Pointing>> drawn;
    for (const Wanted& w : wanted) {
        auto font = add_font(atlas, *w.path, w.size * scale);
        if (!font) {
            atlas.Clear();
            return std::unexpected(font.error());
        }
        *w.font = *font;
        // A triangle about as wide as a digit, centred on the height of the small letters.
        const auto side = static_cast<int>(std::lround(w.size * scale * 0.55f));
        const ImVec2 offset(std::round(w.size * scale * 0.1f), std::round(w.size * scale * 0.62f - side / 2.0f));
        for (const DrawnGlyph& glyph : drawn_glyphs) {
            drawn.emplace_back(atlas.AddCustomRectFontGlyph(*font, glyph.code, side, side,
                                                            side + std::round(w.size * scale * 0.2f), offset),
                               glyph.pointing);
        }
    }
    if (!atlas.Build()) {
        atlas.Clear();
        return std::unexpected("the font atlas could not be built");
    }
    for (const auto& [rect, pointing] : drawn) draw_triangle(atlas, *atlas.GetCustomRectByIndex(rect), pointing);
    return fonts;
}

float font_scale(float pixels_per_point) { return std::max(pixels_per_point, 1.0f); }

void use_fonts(ImGuiIO& io, const InterfaceFonts& fonts, float pixels_per_point) {
    io.FontDefault = fonts.body;
    io.FontGlobalScale = 1.0f / font_scale(pixels_per_point);
}

}  // namespace

std::expected<InterfaceFonts, std::string> load_interface_fonts(ImGuiIO& io, float pixels_per_point,
                                                                const FontFiles& files) {
    auto fonts = build_fonts(*io.Fonts, font_scale(pixels_per_point), files);
    if (fonts) use_fonts(io, *fonts, pixels_per_point);
    return fonts;
}

InterfaceAtlas::InterfaceAtlas() = default;
InterfaceAtlas::InterfaceAtlas(InterfaceAtlas&&) noexcept = default;
InterfaceAtlas& InterfaceAtlas::operator=(InterfaceAtlas&&) noexcept = default;
InterfaceAtlas::~InterfaceAtlas() = default;

std::expected<InterfaceAtlas, std::string> build_interface_atlas(float pixels_per_point, const FontFiles& files) {
    InterfaceAtlas built;
    built.atlas = std::make_unique<ImFontAtlas>();
    built.pixels_per_point = pixels_per_point;
    auto fonts = build_fonts(*built.atlas, font_scale(pixels_per_point), files);
    if (!fonts) return std::unexpected(std::move(fonts.error()));
    built.fonts = *fonts;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    built.atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    return built;
}

void use_interface_atlas(ImGuiIO& io, const InterfaceAtlas& atlas) {
    use_fonts(io, atlas.fonts, atlas.pixels_per_point);
}

}  // namespace vorlatine
