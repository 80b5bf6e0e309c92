#pragma once

// The interface fonts in Dear ImGui's atlas: DejaVu Sans for text and DejaVu Sans Mono for monospace text
// (Debian's fonts-dejavu-core), each with Latin, Greek, Cyrillic, General Punctuation, the minus sign, the four
// black medium triangles U+23F4 to U+23F7, box drawing and block elements.

#include <expected>
#include <filesystem>
#include <string>

struct ImFont;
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

}  // namespace vorlatine
