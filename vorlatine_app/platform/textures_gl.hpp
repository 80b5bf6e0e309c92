#pragma once

// The texture store of the OpenGL renderer. Needs the window's OpenGL context current on the calling thread.

#include <cstdint>
#include <vector>

#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

class GlTextureStore final : public TextureStore {
public:
    GlTextureStore();
    GlTextureStore(const GlTextureStore&) = delete;
    GlTextureStore& operator=(const GlTextureStore&) = delete;
    // Releases every texture still alive; the context must still be current.
    ~GlTextureStore() override;

    std::optional<TextureId> create(std::string_view name, const RenderedImage& image,
                                    const TextureOptions& options) override;
    bool replace(TextureId texture, const RenderedImage& image) override;
    bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) override;
    void free(TextureId texture) override;
    void prepare_to_draw(TextureId texture, float width, float height) override;
    std::uint32_t max_side() const override { return max_side_; }
    void end_frame() override;
    // Counts every change of a texture's pixels (made, replaced, written, mipmaps built): a frame drawing the same
    // draw lists as the last shows something new when it moved.
    std::uint64_t content_changes() const { return content_changes_; }

private:
    struct Texture {
        unsigned int name = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        bool mipmaps = false;
        bool mipmaps_stale = false;  // the content changed since the mipmaps were built
        std::uint64_t mipmaps_frame = 0;
    };
    Texture* find(TextureId texture);

    std::uint32_t max_side_ = 0;
    std::vector<Texture> textures_;
    std::vector<unsigned int> freed_;
    std::uint64_t frame_ = 1;
    std::uint64_t content_changes_ = 0;
};

}  // namespace vorlatine
