#include "vorlatine_io/gif_export/decode.hpp"

#include <fmt/format.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vorlatine {

namespace {

GifExportError decoder_error(int code) {
    // The image without any colour table gets a sentence that says what is missing.
    if (code == D_GIF_ERR_NO_COLOR_MAP) return GifExportError::other("no color table available for current frame");
    const char* text = GifErrorString(code);
    return GifExportError::other(text ? text : "GIF decoding failed");
}

// giflib keeps a record of every image it has read; dropping it after each
// image keeps a long animation from growing the decoder without bound.
void drop_saved_images(GifFileType* gif) {
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;
}

// "64 MiB" for the program's limit; a smaller one in bytes.
std::string byte_size_text(std::uint64_t bytes) {
    constexpr std::uint64_t mebibyte = 0x100000;
    return bytes % mebibyte == 0 ? fmt::format("{} MiB", bytes / mebibyte) : fmt::format("{} bytes", bytes);
}

constexpr int disposal_previous = DISPOSE_PREVIOUS;
constexpr int disposal_background = DISPOSE_BACKGROUND;

}  // namespace

// giflib reading the shared bytes, positioned before an image or at the end.
struct GifPreview::Decoder {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    GifFileType* gif = nullptr;
    // The graphic control extension for the next image.
    int disposal = 0;
    int delay_cs = 0;
    int transparent = NO_TRANSPARENT_COLOR;
    bool image_next = false;  // an image descriptor's record type has been read
    bool at_end = false;      // the trailer has been read
    bool loops = false;       // an endless NETSCAPE2.0 loop was met before the first image

    Decoder(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (!gif) return;
        drop_saved_images(gif);
        int error = 0;
        DGifCloseFile(gif, &error);
    }

    // giflib's input callback: a short count tells it the file ended early.
    static int read_bytes(GifFileType* gif, GifByteType* out, int length) {
        auto* decoder = static_cast<Decoder*>(gif->UserData);
        const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
        const std::size_t n = std::min(wanted, decoder->size - decoder->position);
        if (n > 0) std::memcpy(out, decoder->data + decoder->position, n);  // an empty file has no data pointer
        decoder->position += n;
        return static_cast<int>(n);
    }

    static std::expected<std::unique_ptr<Decoder>, GifExportError> open(const std::vector<std::uint8_t>& bytes) {
        auto decoder = std::make_unique<Decoder>(bytes.data(), bytes.size());
        int error = 0;
        decoder->gif = DGifOpen(decoder.get(), read_bytes, &error);
        if (!decoder->gif) return std::unexpected(decoder_error(error));
        if (auto read = decoder->read_to_image(true); !read) return std::unexpected(read.error());
        return decoder;
    }

    // Reads records up to the next image descriptor or the trailer.
    std::expected<void, GifExportError> read_to_image(bool before_first_image) {
        while (!image_next && !at_end) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) return std::unexpected(decoder_error(gif->Error));
            if (type == IMAGE_DESC_RECORD_TYPE)
                image_next = true;
            else if (type == TERMINATE_RECORD_TYPE)
                at_end = true;
            else if (type == EXTENSION_RECORD_TYPE) {
                if (auto read = read_extension(before_first_image); !read) return read;
            } else
                return std::unexpected(decoder_error(D_GIF_ERR_WRONG_RECORD));
        }
        return {};
    }

    std::expected<void, GifExportError> read_extension(bool before_first_image) {
        int code = 0;
        GifByteType* block = nullptr;  // a length byte, then the data
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return std::unexpected(decoder_error(gif->Error));
        bool first = true;
        bool netscape = false;
        while (block) {
            if (code == GRAPHICS_EXT_FUNC_CODE && first) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    disposal = control.DisposalMode;
                    delay_cs = control.DelayTime;
                    transparent = control.TransparentColor;
                }
            } else if (code == APPLICATION_EXT_FUNC_CODE) {
                if (first)
                    netscape = block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
                else if (netscape && before_first_image && block[0] >= 3 && block[1] == 1)
                    loops = (block[2] | block[3] << 8) == 0;
            }
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return std::unexpected(decoder_error(gif->Error));
            first = false;
        }
        return {};
    }
};

GifPreview::GifPreview(Shared<std::vector<std::uint8_t>> bytes, GifPreviewLimits limits)
    : bytes_(std::move(bytes)), limits_(limits) {}
GifPreview::GifPreview(GifPreview&&) noexcept = default;
GifPreview& GifPreview::operator=(GifPreview&&) noexcept = default;
GifPreview::~GifPreview() = default;

std::expected<GifPreview, GifExportError> GifPreview::create(Shared<std::vector<std::uint8_t>> bytes,
                                                             GifPreviewLimits limits) {
    if (bytes->size() > max_preview_bytes) return std::unexpected(GifExportError{GifExportError::PreviewTooLarge});
    GifPreview preview(std::move(bytes), limits);
    auto decoder = Decoder::open(*preview.bytes_);
    if (!decoder) return std::unexpected(decoder.error());
    const GifFileType* gif = (*decoder)->gif;
    const std::uint64_t width = static_cast<std::uint64_t>(std::max(gif->SWidth, 0));
    const std::uint64_t height = static_cast<std::uint64_t>(std::max(gif->SHeight, 0));
    if (width == 0 || height == 0 || width * height > limits.canvas_pixels)
        return std::unexpected(GifExportError{GifExportError::ImageTooLargeOrEmpty});
    preview.width_ = static_cast<std::uint32_t>(width);
    preview.height_ = static_cast<std::uint32_t>(height);
    preview.canvas_.assign(width * height * 4, 0);
    preview.loops_ = (*decoder)->loops;
    preview.decoder_ = std::move(*decoder);
    return preview;
}

std::expected<bool, GifExportError> GifPreview::next_frame() {
    while (!ended_) {
        if (auto read = decoder_->read_to_image(false); !read) return std::unexpected(read.error());
        if (decoder_->image_next) return draw_next_image();
        if (!any_frame_) return std::unexpected(GifExportError{GifExportError::NoImages});
        if (!loops_) {
            ended_ = true;
            break;
        }
        auto decoder = Decoder::open(*bytes_);
        if (!decoder) return std::unexpected(decoder.error());
        decoder_ = std::move(*decoder);
        std::fill(canvas_.begin(), canvas_.end(), 0);
        clear_pending_.reset();
        any_frame_ = false;
    }
    return false;
}

std::expected<void, GifExportError> GifPreview::read_indices(GifFileType& gif) {
    // The image's sub-blocks joined, then decompressed in one go; giflib is
    // left after the image's data, as its line reader leaves it.
    int code_size = 0;
    GifByteType* block = nullptr;
    codes_.clear();
    if (DGifGetCode(&gif, &code_size, &block) == GIF_ERROR) return std::unexpected(decoder_error(gif.Error));
    while (block) {
        codes_.insert(codes_.end(), block + 1, block + 1 + block[0]);
        if (DGifGetCodeNext(&gif, &block) == GIF_ERROR) return std::unexpected(decoder_error(gif.Error));
    }
    if (indices_.empty()) return {};
    switch (lzw_.decode(codes_, static_cast<std::uint8_t>(code_size), indices_)) {
        case LzwDecodeResult::Complete:
            return {};
        case LzwDecodeResult::Defect:
            return std::unexpected(decoder_error(D_GIF_ERR_IMAGE_DEFECT));
        case LzwDecodeResult::EndTooSoon:
            return std::unexpected(decoder_error(D_GIF_ERR_EOF_TOO_SOON));
    }
    return {};
}

std::expected<bool, GifExportError> GifPreview::draw_next_image() {
    Decoder& decoder = *decoder_;
    GifFileType* gif = decoder.gif;
    decoder.image_next = false;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return std::unexpected(decoder_error(gif->Error));
    drop_saved_images(gif);

    const int disposal = decoder.disposal;
    const int delay_cs = decoder.delay_cs;
    const int transparent = decoder.transparent;
    decoder.disposal = 0;
    decoder.delay_cs = 0;
    decoder.transparent = NO_TRANSPARENT_COLOR;

    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors) return std::unexpected(decoder_error(D_GIF_ERR_NO_COLOR_MAP));
    const std::uint32_t left = static_cast<std::uint32_t>(std::max(desc.Left, 0));
    const std::uint32_t top = static_cast<std::uint32_t>(std::max(desc.Top, 0));
    const std::uint32_t width = static_cast<std::uint32_t>(std::max(desc.Width, 0));
    const std::uint32_t height = static_cast<std::uint32_t>(std::max(desc.Height, 0));
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels * 4 > limits_.image_bytes)
        return std::unexpected(GifExportError::other(
            fmt::format("image exceeds the {} decoding limit", byte_size_text(limits_.image_bytes))));

    indices_.resize(pixels);
    if (auto read = read_indices(*gif); !read) return std::unexpected(read.error());

    if (disposal == disposal_previous) return std::unexpected(GifExportError{GifExportError::UnsupportedDisposal});
    if (std::uint64_t{left} + width > width_ || std::uint64_t{top} + height > height_)
        return std::unexpected(GifExportError{GifExportError::FrameOutsideCanvas});

    // An image over exactly the area its predecessor gave back to the background
    // (each such frame of an export) writes every pixel, transparent ones as the
    // cleared 0, 0, 0, 0: one pass instead of a clear and then a draw.
    const bool overwrite = clear_pending_ && clear_pending_->x == left && clear_pending_->y == top &&
                           clear_pending_->width == width && clear_pending_->height == height;
    if (clear_pending_ && !overwrite) {
        const Area& area = *clear_pending_;
        for (std::uint32_t y = area.y; y < area.y + area.height; ++y)
            std::fill_n(canvas_.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * width_ + area.x) * 4),
                        std::size_t{area.width} * 4, 0);
    }
    clear_pending_.reset();

    // Each index's pixel as four bytes; 0 (alpha 0) for the transparent entry
    // and indices past the table, which have no colour and let the canvas show.
    std::array<std::uint32_t, 256> pixel_of{};
    for (int index = 0; index < std::min(colors->ColorCount, 256); ++index) {
        if (index == transparent) continue;
        const GifColorType& c = colors->Colors[index];
        const std::uint8_t rgba[4] = {c.Red, c.Green, c.Blue, 255};
        std::memcpy(&pixel_of[static_cast<std::size_t>(index)], rgba, 4);
    }
    // Interlaced rows come in four passes; the others in order.
    static constexpr std::uint32_t first_row[] = {0, 4, 2, 1};
    static constexpr std::uint32_t row_step[] = {8, 8, 4, 2};
    std::uint32_t pass = desc.Interlace ? 0 : 4;
    std::uint32_t y = 0;
    for (std::uint32_t row = 0; row < height; ++row) {
        while (pass < 3 && y >= height) y = first_row[++pass];
        const std::uint8_t* in = indices_.data() + std::size_t{row} * width;
        std::uint8_t* out = canvas_.data() + (std::size_t{top + y} * width_ + left) * 4;
        if (overwrite) {
            for (std::uint32_t x = 0; x < width; ++x, out += 4) std::memcpy(out, &pixel_of[in[x]], 4);
        } else {
            for (std::uint32_t x = 0; x < width; ++x, out += 4)
                if (const std::uint32_t pixel = pixel_of[in[x]]; pixel != 0) std::memcpy(out, &pixel, 4);
        }
        y += pass < 4 ? row_step[pass] : 1;
    }

    if (disposal == disposal_background) clear_pending_ = Area{left, top, width, height};
    delay_ms_ = static_cast<std::uint32_t>(std::max(delay_cs, 1)) * 10;
    any_frame_ = true;
    return true;
}

}  // namespace vorlatine
