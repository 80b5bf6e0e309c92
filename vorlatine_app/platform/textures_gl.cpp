/*
 * Keeps a list of OpenGL textures, found by their GL names, and puts off rebuilding mipmaps where
 * it can. New pixels of an unchanged size only mark the smaller levels stale; prepare_to_draw,
 * called before the texture is drawn, rebuilds them if it is to appear reduced. Freeing only
 * retires an entry, and end_frame deletes the GL textures and advances the frame number that holds
 * prepare_to_draw to one rebuild per texture and frame.
 */
#include "vorlatine_app/platform/textures_gl.hpp"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>

namespace vorlatine {

namespace {

using GenerateMipmap = void (*)(GLenum);

// Magnification must pass false for mipmaps, since OpenGL accepts no mipmap filter there. Both
// mipmap filters blend between two levels; they differ in how they sample within one.
GLint gl_filter(TextureFilter filter, bool mipmaps) {
    if (filter == TextureFilter::Linear) return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
}

// glGenerateMipmap is OpenGL 3.0: the context is at least that, but only OpenGL 1.1 is linked directly.
void generate_mipmaps() {
    static const auto generate = reinterpret_cast<GenerateMipmap>(SDL_GL_GetProcAddress("glGenerateMipmap"));
    if (generate != nullptr) generate(GL_TEXTURE_2D);
}

// Errors of earlier, unrelated calls would be taken for this call's own.
void clear_gl_errors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

void upload(const RenderedImage& image) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
}

}  // namespace

GlTextureStore::GlTextureStore() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // If the query fails, side is still 0, and the limit becomes 1.
    max_side_ = static_cast<std::uint32_t>(std::max(side, 1));
}

GlTextureStore::~GlTextureStore() {
    for (const Texture& texture : textures_) glDeleteTextures(1, &texture.name);
}

GlTextureStore::Texture* GlTextureStore::find(TextureId texture) {
    // A freed entry stays in the list with name 0 until end_frame; the zero test keeps an id of
    // value 0 from matching it.
    const auto found = std::find_if(textures_.begin(), textures_.end(),
                                    [&](const Texture& t) { return t.name == texture.value && t.name != 0; });
    return found == textures_.end() ? nullptr : &*found;
}

std::optional<TextureId> GlTextureStore::create(std::string_view, const RenderedImage& image,
                                                const TextureOptions& options) {
    if (!is_texture_image(image, max_side_)) return std::nullopt;
    clear_gl_errors();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter(options.magnification, false));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter(options.minification, options.mipmaps));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    upload(image);
    if (options.mipmaps) generate_mipmaps();
    // Catches an error of any GL call since clear_gl_errors, such as too little memory for the
    // image. The name is deleted here because no entry records it yet.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return std::nullopt;
    }
    // The entry's mipmaps_frame starts at 0 and frame_ at 1, so a write in the frame of creation
    // can still have its mipmaps rebuilt in that frame.
    textures_.push_back({name, image.width, image.height, options.mipmaps});
    ++content_changes_;
    return TextureId{name};
}

bool GlTextureStore::replace(TextureId id, const RenderedImage& image) {
    Texture* texture = find(id);
    if (texture == nullptr || !is_texture_image(image, max_side_)) return false;
    clear_gl_errors();
    glBindTexture(GL_TEXTURE_2D, texture->name);
    upload(image);
    // Must be worked out before the new size overwrites the old one.
    const bool resized = image.width != texture->width || image.height != texture->height;
    texture->width = image.width;
    texture->height = image.height;
    // Levels of the old size would leave the texture incomplete, and an incomplete texture draws black.
    if (texture->mipmaps && resized) {
        generate_mipmaps();
        texture->mipmaps_frame = frame_;
    }
    // At an unchanged size the old levels still fit and merely show old content, so their rebuild
    // can wait for prepare_to_draw.
    texture->mipmaps_stale = texture->mipmaps && !resized;
    ++content_changes_;
    return glGetError() == GL_NO_ERROR;
}

bool GlTextureStore::write(TextureId id, std::uint32_t x, std::uint32_t y, const RenderedImage& image) {
    Texture* texture = find(id);
    if (texture == nullptr || !is_texture_image(image, max_side_)) return false;
    // Subtracting after the first test cannot wrap, as x + image.width could. In a texture 100
    // wide, x = 90 leaves room for 10: a width of 10 passes and 11 is refused.
    if (x > texture->width || image.width > texture->width - x || y > texture->height ||
        image.height > texture->height - y) {
        return false;
    }
    clear_gl_errors();
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(image.width),
                    static_cast<GLsizei>(image.height), GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    texture->mipmaps_stale = texture->mipmaps;
    ++content_changes_;
    return glGetError() == GL_NO_ERROR;
}

void GlTextureStore::free(TextureId id) {
    if (Texture* texture = find(id)) {
        // The GL texture lives on until end_frame, so drawing before then can still use it. With
        // its name set to 0 the entry is no longer found, and freeing the same id again does
        // nothing.
        freed_.push_back(texture->name);
        texture->name = 0;
    }
}

void GlTextureStore::prepare_to_draw(TextureId id, float width, float height) {
    Texture* texture = find(id);
    // A texture written again after its rebuild in this frame stays stale and keeps the levels it
    // has until a call in a later frame.
    if (texture == nullptr || !texture->mipmaps_stale || texture->mipmaps_frame == frame_) return;
    // Drawn at full size or larger only the base level is sampled: the mipmaps can wait.
    if (width >= static_cast<float>(texture->width) && height >= static_cast<float>(texture->height)) return;
    // One reduced side is enough to get here: a 200 x 100 texture drawn at 200 x 50 is rebuilt.
    glBindTexture(GL_TEXTURE_2D, texture->name);
    generate_mipmaps();
    texture->mipmaps_stale = false;
    texture->mipmaps_frame = frame_;
    ++content_changes_;
}

void GlTextureStore::end_frame() {
    // Advances even when nothing was freed, because prepare_to_draw relies on a new number each
    // frame.
    ++frame_;
    if (freed_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(freed_.size()), freed_.data());
    freed_.clear();
    std::erase_if(textures_, [](const Texture& t) { return t.name == 0; });
}

}  // namespace vorlatine
