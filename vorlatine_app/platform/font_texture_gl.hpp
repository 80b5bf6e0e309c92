#pragma once
// The interface atlas on the graphics card. Needs the window's OpenGL context current and the OpenGL 3 renderer of
// the GUI started (ImGui_ImplOpenGL3_Init).
struct ImFontAtlas;

namespace vorlatine {

// Makes the renderer's own objects (shaders, buffers, the font texture) and fills the font texture with the atlas's
// coverage, one byte a pixel, which the texture hands the shader as white of that opacity: what the RGBA pixels the
// renderer uploads by itself would show, a quarter of the bytes to convert and upload at the start. Where the
// context cannot reorder a texture's channels (before OpenGL 3.3 without ARB_texture_swizzle) the renderer uploads
// the RGBA pixels itself. False when the renderer could not make its objects.
bool upload_font_texture(ImFontAtlas& atlas);

}  // namespace vorlatine
