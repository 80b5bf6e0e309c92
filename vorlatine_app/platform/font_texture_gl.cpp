#include "vorlatine_app/platform/font_texture_gl.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <cstring>

namespace vorlatine {

namespace {

bool channels_can_be_reordered() {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 3) || SDL_GL_ExtensionSupported("GL_ARB_texture_swizzle");
}

}  // namespace

bool upload_font_texture(ImFontAtlas& atlas) {
    ImGuiIO& io = ImGui::GetIO();
    if (!channels_can_be_reordered()) return ImGui_ImplOpenGL3_CreateDeviceObjects();
    // The renderer makes its font texture from the context's atlas: for the time it makes its objects, that is an
    // atlas of one opaque white pixel, whose texture is then filled with the real atlas's coverage.
    ImFontAtlas placeholder;
    placeholder.TexPixelsRGBA32 = static_cast<unsigned int*>(ImGui::MemAlloc(sizeof(unsigned int)));
    std::memset(placeholder.TexPixelsRGBA32, 0xFF, sizeof(unsigned int));
    placeholder.TexWidth = 1;
    placeholder.TexHeight = 1;
    ImFontAtlas* const context_atlas = io.Fonts;
    io.Fonts = &placeholder;
    const bool made = ImGui_ImplOpenGL3_CreateDeviceObjects();
    io.Fonts = context_atlas;
    if (!made) return false;

    unsigned char* coverage = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(placeholder.TexID));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    const GLint white_of_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_of_coverage);
    // The renderer deletes the texture at its shutdown and clears the context atlas's name of it then.
    atlas.SetTexID(placeholder.TexID);
    return true;
}

}  // namespace vorlatine
