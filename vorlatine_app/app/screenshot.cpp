/*
 * Writes RGBA pixels as an 8-bit PNG into a ".partial" file beside the target and renames it only
 * after encoding, flushing and closing have succeeded, so a failed write leaves an existing
 * picture at the path as it was. encode works on an open file that it does not close;
 * write_screenshot_png checks the size, owns the file and turns each failure into a text that
 * starts with a path.
 */
#include "vorlatine_app/app/screenshot.hpp"

#include <fmt/format.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vorlatine {

namespace {

// libpng reports errors through longjmp; everything that needs cleaning up lives outside this function.
bool encode(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgba, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first; an error in a later libpng call jumps back here with another value,
    // so this branch also handles failures from the calls below.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed to encode the image";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 100 a row takes 400 bytes and row 2 starts at byte
    // 800.
    const auto stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::expected<void, std::string> write_screenshot_png(const std::filesystem::path& path, int width, int height,
                                                      std::span<const std::uint8_t> rgba) {
    // encode reads height rows without checking bounds, so the byte count must match exactly: 2 x
    // 3 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return std::unexpected(fmt::format("{}: the image is {} x {} pixels but holds {} bytes", path.string(), width,
                                           height, rgba.size()));
    }
    auto partial = path;
    partial += ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return std::unexpected(fmt::format("{}: {}", partial.string(), std::strerror(errno)));
    }
    std::string error;
    bool written = encode(file, width, height, rgba, error);
    if (written && std::fflush(file) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    // fclose stands first in the condition so that it runs even after a failed encode; testing
    // written second keeps the earlier error text.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return std::unexpected(fmt::format("{}: {}", partial.string(), error));
    }
    std::error_code renamed;
    std::filesystem::rename(partial, path, renamed);
    if (renamed) {
        return std::unexpected(fmt::format("{}: {}", path.string(), renamed.message()));
    }
    return {};
}

}  // namespace vorlatine
