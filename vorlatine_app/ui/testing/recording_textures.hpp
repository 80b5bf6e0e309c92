#pragma once

// A texture store that keeps a CPU copy of every texture and a log of what was asked of it, for tests and the
// headless driver.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

class RecordingTextureStore final : public TextureStore {
public:
    struct Texture {
        std::string name;
        TextureOptions options;
        RenderedImage image;
    };
    enum class Call : std::uint8_t { Create, Replace, Write, Free };
    struct Record {
        Call call;
        TextureId texture;
        // The rectangle the call changed, in pixels; empty for Free.
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    explicit RecordingTextureStore(std::uint32_t max_side = 16384) : max_side_(max_side) {}

    std::optional<TextureId> create(std::string_view name, const RenderedImage& image,
                                    const TextureOptions& options) override;
    bool replace(TextureId texture, const RenderedImage& image) override;
    bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) override;
    void free(TextureId texture) override;
    std::uint32_t max_side() const override { return max_side_; }
    void end_frame() override;

    void set_max_side(std::uint32_t side) { max_side_ = side; }
    // The live texture, none once it was released at the end of a frame.
    const Texture* find(TextureId texture) const;
    std::array<std::uint8_t, 4> pixel(TextureId texture, std::uint32_t x, std::uint32_t y) const;
    std::size_t live_count() const { return textures_.size(); }
    const std::vector<Record>& log() const { return log_; }
    void clear_log() { log_.clear(); }

private:
    std::uint32_t max_side_;
    std::uintptr_t next_id_ = 1;
    std::map<std::uintptr_t, Texture> textures_;
    std::vector<TextureId> freed_;
    std::vector<Record> log_;
};

}  // namespace vorlatine
