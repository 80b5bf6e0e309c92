// The interface fonts hold every character the interface writes.

#include "vorlatine_app/ui/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <thread>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

TEST(InterfaceFonts, EveryFaceHoldsTheCharactersTheInterfaceWrites) {
    HeadlessGui gui;
    const InterfaceFonts& fonts = gui.fonts();
    const ImWchar wanted[] = {
        'A',
        'z',
        '~',
        0x00E9 /* é */,
        0x00FF /* ÿ */,
        0x00D7 /* × */,
        0x00B7 /* · */,
        0x2026 /* … */,
        0x2014 /* — */,
        0x201C /* “ */,
        0x201D /* ” */,
        0x2022 /* • */,
        0x2212 /* − */,
        0x23F4,
        0x23F5,
        0x23F6,
        0x23F7,
        0x2500 /* ─ */,
        0x253C /* ┼ */,
        0x2580 /* ▀ */,
        0x2588 /* █ */,
        0x259F /* ▟ */,
    };
    for (ImFont* font : {fonts.body, fonts.small, fonts.heading, fonts.monospace}) {
        ASSERT_NE(font, nullptr);
        for (const ImWchar c : wanted) {
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
            ASSERT_NE(glyph, nullptr) << std::hex << c;
            EXPECT_GT(glyph->AdvanceX, 0) << std::hex << c;
        }
    }
}

// Names of layers and fonts are the user's own: in Latin, Greek or Cyrillic they show as written, not as '?'.
TEST(InterfaceFonts, EveryFaceHoldsLatinGreekAndCyrillic) {
    HeadlessGui gui;
    const InterfaceFonts& fonts = gui.fonts();
    const ImWchar wanted[] = {
        0x0100 /* Ā */, 0x017F /* ſ */, 0x0219 /* ș */, 0x0391 /* Α */, 0x03A9 /* Ω */,
        0x03B1 /* α */, 0x03C9 /* ω */, 0x0401 /* Ё */, 0x0416 /* Ж */, 0x044F /* я */,
        0x0490 /* Ґ */, 0x04E9 /* ө */, 0x1EA0 /* Ạ */, 0x1F00 /* ἀ */, 0x1FF6 /* ῶ */,
    };
    for (ImFont* font : {fonts.body, fonts.small, fonts.heading, fonts.monospace}) {
        ASSERT_NE(font, nullptr);
        for (const ImWchar c : wanted) EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
}

TEST(InterfaceFonts, TheArrowTrianglesAreDrawnIntoTheAtlas) {
    HeadlessGui gui;
    const ImFontGlyph* left = gui.fonts().body->FindGlyphNoFallback(0x23F4);
    const ImFontGlyph* down = gui.fonts().body->FindGlyphNoFallback(0x23F7);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(down, nullptr);
    const auto atlas = gui.textures().find(gui.font_atlas());
    ASSERT_NE(atlas, nullptr);
    const RenderedImage& image = atlas->image;
    // Solid at the wide end of each triangle, empty in the corners beside its tip.
    const auto alpha_at = [&](const ImFontGlyph* glyph, float u, float v) {
        const auto x = static_cast<std::uint32_t>((glyph->U0 + (glyph->U1 - glyph->U0) * u) * image.width);
        const auto y = static_cast<std::uint32_t>((glyph->V0 + (glyph->V1 - glyph->V0) * v) * image.height);
        return image.rgba[(std::size_t{y} * image.width + x) * 4 + 3];
    };
    EXPECT_EQ(alpha_at(left, 0.9f, 0.5f), 255);
    EXPECT_EQ(alpha_at(left, 0.1f, 0.1f), 0);
    EXPECT_EQ(alpha_at(left, 0.1f, 0.9f), 0);
    EXPECT_EQ(alpha_at(down, 0.5f, 0.1f), 255);
    EXPECT_EQ(alpha_at(down, 0.1f, 0.9f), 0);
    EXPECT_EQ(alpha_at(down, 0.9f, 0.9f), 0);
}

TEST(InterfaceFonts, AMissingFontFileIsNamedInTheError) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* gui = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui);
    FontFiles files;
    files.monospace = "/nonexistent/DejaVuSansMono.ttf";
    const auto fonts = load_interface_fonts(ImGui::GetIO(), 1.0f, files);
    ASSERT_FALSE(fonts.has_value());
    EXPECT_EQ(fonts.error(), "/nonexistent/DejaVuSansMono.ttf: the file cannot be opened");
    ImGui::DestroyContext(gui);
    ImGui::SetCurrentContext(previous);
}

// Built on another thread while the window opens: the same atlas a GUI context loads for itself, its RGBA pixels
// made ahead of the renderer's upload.
TEST(InterfaceAtlas, BuiltOnAnotherThreadItHoldsWhatAContextLoads) {
    std::expected<InterfaceAtlas, std::string> built = std::unexpected("not built");
    std::thread([&] { built = build_interface_atlas(1.0f); }).join();
    ASSERT_TRUE(built.has_value()) << built.error();
    const ImFontAtlas& atlas = *built->atlas;
    ASSERT_NE(atlas.TexPixelsRGBA32, nullptr);

    HeadlessGui gui;
    const InterfaceFonts& loaded = gui.fonts();
    const ImFontAtlas& context_atlas = *loaded.body->ContainerAtlas;
    ASSERT_EQ(atlas.TexWidth, context_atlas.TexWidth);
    ASSERT_EQ(atlas.TexHeight, context_atlas.TexHeight);
    EXPECT_EQ(std::memcmp(atlas.TexPixelsRGBA32, context_atlas.TexPixelsRGBA32,
                          std::size_t(atlas.TexWidth) * atlas.TexHeight * 4),
              0);
    const std::pair<ImFont*, ImFont*> faces[] = {{built->fonts.body, loaded.body},
                                                 {built->fonts.small, loaded.small},
                                                 {built->fonts.heading, loaded.heading},
                                                 {built->fonts.monospace, loaded.monospace}};
    for (const auto& [own, context] : faces) {
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->ContainerAtlas, &atlas);
        EXPECT_EQ(own->FontSize, context->FontSize);
        EXPECT_EQ(own->Glyphs.Size, context->Glyphs.Size);
    }
}

// A GUI context over the atlas draws with the body font at sizes in points, and leaves the atlas to its owner.
TEST(InterfaceAtlas, AContextOverItDrawsInTheBodyFontAndLeavesItAlive) {
    auto built = build_interface_atlas(2.0f);
    ASSERT_TRUE(built.has_value()) << built.error();
    EXPECT_EQ(built->fonts.body->FontSize, 2 * body_text_size);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* gui = ImGui::CreateContext(built->atlas.get());
    ImGui::SetCurrentContext(gui);
    use_interface_atlas(ImGui::GetIO(), *built);
    EXPECT_EQ(ImGui::GetIO().Fonts, built->atlas.get());
    EXPECT_EQ(ImGui::GetIO().FontDefault, built->fonts.body);
    EXPECT_EQ(ImGui::GetIO().FontGlobalScale, 0.5f);
    ImGui::DestroyContext(gui);
    ImGui::SetCurrentContext(previous);
    // Still the owner's: a context that freed it would leave this to read freed memory.
    EXPECT_EQ(built->atlas->Fonts.Size, 4);
}

TEST(InterfaceAtlas, AMissingFontFileIsNamedInTheError) {
    FontFiles files;
    files.proportional = "/nonexistent/DejaVuSans.ttf";
    const auto built = build_interface_atlas(1.0f, files);
    ASSERT_FALSE(built.has_value());
    EXPECT_EQ(built.error(), "/nonexistent/DejaVuSans.ttf: the file cannot be opened");
}

}  // namespace
}  // namespace vorlatine
