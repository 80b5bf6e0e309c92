#pragma once

// The interface fonts in Dear ImGui's atlas: DejaVu Sans for text and DejaVu Sans Mono for monospace text
// (Debian's fonts-dejavu-core), each with Latin, Greek, Cyrillic, General Punctuation, the minus sign, the four
// black medium triangles U+23F4 to U+23F7, box drawing and block elements.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

struct ImFont;
struct ImFontAtlas;
struct ImGuiIO;

namespace vorlatine {

// Text styles, by the sizes the panels ask for.
struct InterfaceFonts {
    ImFont* body = nullptr;
    ImFont* small = nullptr;
    ImFont* heading = nullptr;
    ImFont* monospace = nullptr;
};

inline constexpr float body_text_size = 14.0f;
inline constexpr float small_text_size = 11.0f;
inline constexpr float heading_text_size = 19.0f;
inline constexpr float monospace_text_size = 13.0f;

struct FontFiles {
    std::filesystem::path proportional = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path monospace = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
};

// Replaces the atlas fonts of `io` with the interface fonts and builds it, rasterised for `pixels_per_point` device
// pixels per point (sizes stay in points). The body font becomes the default. The error names the file that
// could not be read.
std::expected<InterfaceFonts, std::string> load_interface_fonts(ImGuiIO& io, float pixels_per_point,
                                                                const FontFiles& files = {});

// The interface fonts in an atlas of their own, made without a GUI context, so that they can be built on another
// thread while the window opens; a GUI context is then created over the atlas (ImGui::CreateContext(atlas)), which
// it does not free.
struct InterfaceAtlas {
    std::unique_ptr<ImFontAtlas> atlas;  // built, and its RGBA pixels made, as the renderer uploads them
    InterfaceFonts fonts;
    float pixels_per_point = 1;  // what it was built for

    InterfaceAtlas();
    InterfaceAtlas(InterfaceAtlas&&) noexcept;
    InterfaceAtlas& operator=(InterfaceAtlas&&) noexcept;
    ~InterfaceAtlas();
};

// The atlas load_interface_fonts builds, built into a new atlas instead.
std::expected<InterfaceAtlas, std::string> build_interface_atlas(float pixels_per_point, const FontFiles& files = {});
// For a GUI context over that atlas, as load_interface_fonts leaves `io`: the body font the default, sizes in points.
void use_interface_atlas(ImGuiIO& io, const InterfaceAtlas& atlas);

}  // namespace vorlatine
