/*
 * Checks an RGBA buffer against its stated size, encodes it as PNG into memory and then hands the
 * finished bytes to the atomic file writer. The encoder delivers its output through a callback
 * into one vector, so the path is not written until the whole image is encoded. Each failure ends
 * the work early with an error that starts with the path.
 */
#include "vorlatine_app/platform/screenshot.hpp"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/png_stream.hpp"

namespace vorlatine {

namespace {

// A null result means the bytes were taken, a text is the error. The function is noexcept, so an
// exception from the vector's growth must end here or it would terminate the program.
const char* append_bytes(void* state, const std::uint8_t* bytes, std::size_t size) noexcept {
    try {
        static_cast<std::vector<std::uint8_t>*>(state)->insert(static_cast<std::vector<std::uint8_t>*>(state)->end(),
                                                               bytes, bytes + size);
        return nullptr;
    } catch (...) {
        return "out of memory";
    }
}

struct FreePngStream {
    void operator()(PngStream* stream) const { png_stream_free(stream); }
};

}  // namespace

std::expected<void, std::string> write_screenshot_png(const std::filesystem::path& path, int width, int height,
                                                      std::span<const std::uint8_t> rgba) {
    // The sign tests come before the cast, which would turn a negative side into a huge size. A 2
    // x 3 image must hold exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return std::unexpected(fmt::format("{}: the image is {} x {} pixels but holds {} bytes", path.string(), width,
                                           height, rgba.size()));
    }
    std::vector<std::uint8_t> encoded;
    PngStreamError start_error;
    const std::unique_ptr<PngStream, FreePngStream> stream(png_stream_start(
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), append_bytes, &encoded, start_error));
    if (!stream) return std::unexpected(fmt::format("{}: {}", path.string(), start_error.text));
    if (!png_stream_write_rows(stream.get(), rgba.data(), static_cast<std::uint32_t>(height)) ||
        !png_stream_finish(stream.get())) {
        return std::unexpected(fmt::format("{}: {}", path.string(), png_stream_error(stream.get())));
    }
    if (auto written = write_file_atomic(path, encoded); !written) {
        return std::unexpected(fmt::format("{}: {}", path.string(), written.error().message()));
    }
    return {};
}

}  // namespace vorlatine
