#pragma once
// Plays back a prepared GIF file frame by frame onto an RGBA canvas of its
// logical screen, so that the export dialog shows the very bytes it saves.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/gif_export/error.hpp"
#include "vorlatine_io/gif_export/lzw.hpp"

struct GifFileType;

namespace vorlatine {

inline constexpr std::size_t max_preview_bytes = 0x10000000;          // 256 MiB of file
inline constexpr std::uint64_t max_preview_pixels = 0x1000000;        // 16 Mi canvas pixels
inline constexpr std::uint64_t max_preview_decode_bytes = 0x4000000;  // 64 MiB for one image's pixels

// The sizes a preview accepts. The program keeps the defaults; a caller that
// must stay quick, such as a fuzzing harness, sets smaller ones.
struct GifPreviewLimits {
    std::uint64_t canvas_pixels = max_preview_pixels;
    std::uint64_t image_bytes = max_preview_decode_bytes;  // of one image's RGBA pixels
};

// What a caller shows after a successful next_frame.
struct PreviewFrame {
    std::span<const std::uint8_t> canvas;  // RGBA, rows top to bottom
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t delay_ms = 0;
};

class GifPreview {
public:
    static std::expected<GifPreview, GifExportError> create(Shared<std::vector<std::uint8_t>> bytes,
                                                            GifPreviewLimits limits = {});

    GifPreview(GifPreview&&) noexcept;
    GifPreview& operator=(GifPreview&&) noexcept;
    ~GifPreview();

    // True when the next image is composed onto the canvas; false once a
    // play-once file has ended, and on every call after that.
    std::expected<bool, GifExportError> next_frame();

    PreviewFrame frame() const { return {canvas_, width_, height_, delay_ms_}; }
    bool loops() const { return loops_; }

private:
    struct Decoder;
    struct Area {
        std::uint32_t x = 0, y = 0, width = 0, height = 0;
    };

    GifPreview(Shared<std::vector<std::uint8_t>> bytes, GifPreviewLimits limits);
    std::expected<bool, GifExportError> draw_next_image();
    std::expected<void, GifExportError> read_indices(GifFileType& gif);

    std::unique_ptr<Decoder> decoder_;
    std::vector<std::uint8_t> canvas_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    Shared<std::vector<std::uint8_t>> bytes_;
    GifPreviewLimits limits_;
    std::optional<Area> clear_pending_;
    std::uint32_t delay_ms_ = 0;
    bool loops_ = false;
    bool any_frame_ = false;
    bool ended_ = false;
    // One image's compressed data and colour indices, reused so memory stays flat.
    std::vector<std::uint8_t> codes_;
    std::vector<std::uint8_t> indices_;
    LzwDecoder lzw_;
};

}  // namespace vorlatine
