#pragma once
// Reading PNG bytes or files back with libpng, row by row, listing their chunks, and finding colours in the
// picture.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "vorlatine_core/document.hpp"

namespace vorlatine::testing {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int color_type = 0;
    int interlace = 0;
};

struct PngReadCursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

inline void read_from_memory(png_structp png, png_bytep out, std::size_t size) {
    auto* cursor = static_cast<PngReadCursor*>(png_get_io_ptr(png));
    if (cursor->size - cursor->offset < size) png_error(png, "read past the end");
    std::memcpy(out, cursor->data + cursor->offset, size);
    cursor->offset += size;
}

// libpng leaves by longjmp on an error, so this frame holds only plain data;
// `on_row` sees each decoded row as the file stores it (width x 4 bytes for 8-bit RGBA).
template <class OnRow>
bool decode_png_rows(const std::vector<std::uint8_t>* bytes, PngHeader* header, std::uint8_t* row_buffer,
                     std::size_t row_buffer_size, OnRow* on_row) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReadCursor cursor{bytes->data(), bytes->size(), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_read_fn(png, &cursor, read_from_memory);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->bit_depth = png_get_bit_depth(png, info);
    header->color_type = png_get_color_type(png, info);
    header->interlace = png_get_interlace_type(png, info);
    if (png_get_rowbytes(png, info) > row_buffer_size) png_error(png, "row buffer too small");
    for (std::uint32_t y = 0; y < header->height; ++y) {
        png_read_row(png, row_buffer, nullptr);
        (*on_row)(y, row_buffer);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct DecodedPng {
    PngHeader header;
    std::vector<std::uint8_t> rgba;

    Rgb rgb_at(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* pixel = &rgba[(std::size_t{y} * header.width + x) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }
    // The pixels of that colour, whatever their alpha.
    std::size_t count(Rgb color) const {
        std::size_t found = 0;
        for (std::uint32_t y = 0; y < header.height; ++y) {
            for (std::uint32_t x = 0; x < header.width; ++x) found += rgb_at(x, y) == color ? 1 : 0;
        }
        return found;
    }
};

// Pixel columns left to right (exclusive) and rows top to bottom (exclusive).
struct PixelBox {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
};

// The smallest box that holds every pixel of that colour from column `left` on; none when there is none.
inline std::optional<PixelBox> bounding_box(const DecodedPng& picture, Rgb color, std::uint32_t left = 0) {
    std::optional<PixelBox> box;
    for (std::uint32_t y = 0; y < picture.header.height; ++y) {
        for (std::uint32_t x = left; x < picture.header.width; ++x) {
            if (picture.rgb_at(x, y) != color) continue;
            if (!box) box = PixelBox{x, y, x + 1, y + 1};
            box->left = std::min(box->left, x), box->right = std::max(box->right, x + 1);
            box->top = std::min(box->top, y), box->bottom = std::max(box->bottom, y + 1);
        }
    }
    return box;
}

inline bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedPng& out, std::size_t max_width = 1 << 16) {
    std::vector<std::uint8_t> row(max_width * 4);
    auto append = [&out, &row](std::uint32_t, const std::uint8_t* data) {
        out.rgba.insert(out.rgba.end(), data, data + out.header.width * 4);
    };
    return decode_png_rows(&bytes, &out.header, row.data(), row.size(), &append);
}

// A file of 8-bit RGBA rows, as the program writes its pictures; none when it is missing, damaged or of another
// kind.
inline std::optional<DecodedPng> read_png_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    DecodedPng picture;
    if (!decode_png(bytes, picture) || picture.header.bit_depth != 8 ||
        picture.header.color_type != PNG_COLOR_TYPE_RGB_ALPHA || picture.header.interlace != PNG_INTERLACE_NONE) {
        return std::nullopt;
    }
    return picture;
}

// The chunk types in file order, after the signature.
inline std::vector<std::string> png_chunk_types(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                                     std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        at += 12 + std::size_t{length};
    }
    return types;
}

}  // namespace vorlatine::testing
