// The interface atlas's single-channel texture under the X server of the test run: text and filled shapes drawn
// through it have the pixels they have through the renderer's own RGBA texture.

#include "vorlatine_app/platform/font_texture_gl.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <vector>

#include "support/hidden_gl_test.hpp"
#include "vorlatine_app/ui/fonts.hpp"

namespace vorlatine {
namespace {

// Draws one fixed ImGui frame into an offscreen texture twice, changing only how the font atlas
// reaches the GPU between the two, and compares the pixels read back. The fixture builds its own
// ImGui context, then the fonts, the OpenGL backend and last a framebuffer that stays bound, so
// draw() renders into it and reads from it without naming it. TearDown releases whatever part of
// this SetUp reached.
constexpr int width = 320;
constexpr int height = 80;

// OpenGL 3.0's framebuffer objects: only OpenGL 1.1 is linked directly.
template <typename Function>
Function gl_function(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

class FontTextureTest : public testing::HiddenGlTest {
protected:
    void SetUp() override {
        HiddenGlTest::SetUp();
        if (!ready()) return;
        // CreateContext makes the new context current only when there was none, hence the explicit
        // switch, and TearDown puts this one back.
        previous_ = ImGui::GetCurrentContext();
        gui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(gui_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // No platform backend fills this in; matching the framebuffer makes one ImGui unit one
        // pixel.
        io.DisplaySize = ImVec2(width, height);
        auto fonts = load_interface_fonts(io, 1.0f);
        ASSERT_TRUE(fonts.has_value()) << fonts.error();
        fonts_ = *fonts;
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 150"));
        backend_ = true;

        const auto gen_framebuffers = gl_function<void (*)(GLsizei, GLuint*)>("glGenFramebuffers");
        const auto bind_framebuffer = gl_function<void (*)(GLenum, GLuint)>("glBindFramebuffer");
        const auto attach = gl_function<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D");
        ASSERT_TRUE(gen_framebuffers && bind_framebuffer && attach);
        glGenTextures(1, &target_);
        glBindTexture(GL_TEXTURE_2D, target_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gen_framebuffers(1, &framebuffer_);
        bind_framebuffer(GL_FRAMEBUFFER, framebuffer_);
        // GL_FRAMEBUFFER binds for drawing and reading alike, so glReadPixels in draw() takes its
        // pixels from target_ too.
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so each step checks that
        // its resource was made. The backend keeps its state in the current ImGui context and must
        // shut down before that context is destroyed.
        if (framebuffer_ != 0) {
            gl_function<void (*)(GLsizei, const GLuint*)>("glDeleteFramebuffers")(1, &framebuffer_);
        }
        if (target_ != 0) glDeleteTextures(1, &target_);
        if (backend_) ImGui_ImplOpenGL3_Shutdown();
        if (gui_ != nullptr) {
            ImGui::DestroyContext(gui_);
            ImGui::SetCurrentContext(previous_);
        }
        HiddenGlTest::TearDown();
    }

    // Text of every style, the drawn arrow triangles among it, and a filled square, drawn and read back.
    std::vector<std::uint8_t> draw() {
        // ImGui needs a positive time step on every frame after the first, and the test draws two.
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        const char* text = "Vorlatine \xE2\x80\x94 \xCE\xA9\xD0\xB6 \xE2\x8F\xB4\xE2\x8F\xB5 \xE2\x96\x88";
        float y = 2;
        for (ImFont* font : {fonts_.body, fonts_.small, fonts_.heading, fonts_.monospace}) {
            list.AddText(font, font->FontSize, ImVec2(3, y), IM_COL32(230, 200, 120, 255), text);
            y += font->FontSize;
        }
        list.AddRectFilled(ImVec2(280, 10), ImVec2(310, 40), IM_COL32(40, 160, 220, 200));
        ImGui::Render();
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    ImGuiContext* previous_ = nullptr;
    ImGuiContext* gui_ = nullptr;
    bool backend_ = false;
    // Points to fonts owned by the atlas of gui_, so they are gone once that context is destroyed.
    InterfaceFonts fonts_;
    GLuint target_ = 0;
    GLuint framebuffer_ = 0;
};

TEST_F(FontTextureTest, DrawsWhatTheRenderersRgbaTextureDraws) {
    ASSERT_TRUE(upload_font_texture(*ImGui::GetIO().Fonts));
    const std::vector<std::uint8_t> single_channel = draw();

    // Context, glyph layout and framebuffer stay as they were, so a difference in pixels points to
    // the texture.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ASSERT_TRUE(ImGui_ImplOpenGL3_CreateFontsTexture());
    const std::vector<std::uint8_t> rgba = draw();

    // Something was drawn besides the background: glyphs in their colour and the square.
    const auto text_coloured =
        std::ranges::count_if(std::views::iota(std::size_t{0}, rgba.size() / 4),
                              [&](std::size_t i) { return rgba[i * 4] > 200 && rgba[i * 4 + 2] < 140; });
    // Guards against two equally blank pictures. Text at full coverage has red 230 and blue 120
    // and counts; the background's red is about 26, and the square's, 40 blended at alpha 200,
    // about 37, so neither does.
    EXPECT_GT(text_coloured, 100);
    // Exact equality with no tolerance, over all 320 * 80 * 4 = 102400 bytes.
    EXPECT_TRUE(single_channel == rgba);
}

}  // namespace
}  // namespace vorlatine
