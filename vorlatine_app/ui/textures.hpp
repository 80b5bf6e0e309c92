#pragma once

// The textures the panels draw: created from RGBA images, replaced whole, written in part, and freed once the
// frame that may still draw them has been rendered. The renderer's store in the program, a recording one in tests.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorlatine_render/rendered_image.hpp"

namespace vorlatine {

// Names a texture of one store; 0 is never a texture.
struct TextureId {
    std::uintptr_t value = 0;

    friend bool operator==(const TextureId&, const TextureId&) = default;
};

enum class TextureFilter : std::uint8_t { Nearest, Linear };

// Edges are always clamped.
struct TextureOptions {
    TextureFilter magnification = TextureFilter::Nearest;
    TextureFilter minification = TextureFilter::Nearest;
    // Minification also blends between mipmap levels, which follow every change of the content.
    bool mipmaps = false;

    friend bool operator==(const TextureOptions&, const TextureOptions&) = default;
};

// Images are straight (not premultiplied) RGBA, rows from the top, width x height x 4 bytes.
class TextureStore {
public:
    virtual ~TextureStore() = default;

    // None when the image is empty, malformed or has a side above max_side().
    virtual std::optional<TextureId> create(std::string_view name, const RenderedImage& image,
                                            const TextureOptions& options) = 0;
    // Replaces the whole content, whatever its new size; false (and nothing changed) when refused as above or
    // for an unknown texture.
    virtual bool replace(TextureId texture, const RenderedImage& image) = 0;
    // Writes the image with its top-left corner at pixel (x, y); false (and nothing written) when it does not
    // lie wholly inside the texture.
    virtual bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) = 0;
    // The texture goes once the current frame has been drawn; drawing it until then is safe.
    virtual void free(TextureId texture) = 0;
    // Called before the texture is drawn at that size in device pixels. A store with mipmaps brings them up to
    // date here, at most once a frame and only when the texture is drawn smaller than it is, so that patches
    // written into a large texture do not each rebuild its mipmaps; other stores have nothing to do.
    virtual void prepare_to_draw(TextureId texture, float width, float height) {
        static_cast<void>(texture);
        static_cast<void>(width);
        static_cast<void>(height);
    }
    // The largest side of a texture, in pixels.
    virtual std::uint32_t max_side() const = 0;
    // Called by the shell after the frame's drawing: releases what free() queued.
    virtual void end_frame() = 0;
};

// Whether the image has a valid RGBA layout and no side above max_side.
bool is_texture_image(const RenderedImage& image, std::uint32_t max_side);

}  // namespace vorlatine
