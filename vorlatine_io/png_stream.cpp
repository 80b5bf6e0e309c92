/*
 * Drives libpng's write interface and passes the encoded bytes to the caller's sink. Rows enter
 * through png_stream_write_rows and leave through on_write; a reason returned by the sink becomes
 * a libpng error, which on_error stores in the stream before jumping back to the setjmp of the
 * running function. The order is start, rows, finish, then free, and free is also due after a
 * failed write or finish.
 */
#include "vorlatine_io/png_stream.hpp"

#include <png.h>

#include <cstdio>
#include <new>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

// Serves both as libpng's error pointer and as its io pointer, so the callbacks can reach the sink
// and the error text.
struct PngStream {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSink sink = nullptr;
    void* sink_state = nullptr;
    std::size_t row_bytes = 0;
    PngStreamError error;
};

namespace {

// Copies into the fixed buffer, cutting longer text to 255 characters and the terminator.
void copy_text(PngStreamError& error, const char* text) { std::snprintf(error.text, sizeof error.text, "%s", text); }

// libpng requires that an error handler does not return, hence the jump.
[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    copy_text(static_cast<PngStream*>(png_get_error_ptr(png))->error, message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, std::size_t size) {
    auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
    if (const char* failure = stream->sink(stream->sink_state, data, size)) png_error(png, failure);
}

void on_flush(png_structp) {}

}  // namespace

PngStream* png_stream_start(std::uint32_t width, std::uint32_t height, PngSink sink, void* sink_state,
                            PngStreamError& error) {
    PngStream* stream = new (std::nothrow) PngStream;
    if (!stream) {
        copy_text(error, "out of memory");
        return nullptr;
    }
    stream->sink = sink;
    stream->sink_state = sink_state;
    // Widened before multiplying, since a width of 2^30 or more times 4 would overflow 32 bits.
    stream->row_bytes = std::size_t{width} * 4;
    stream->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, stream, on_error, on_warning);
    if (stream->png) stream->info = png_create_info_struct(stream->png);
    if (!stream->png || !stream->info) {
        copy_text(error, "out of memory");
        png_stream_free(stream);
        return nullptr;
    }
    // The stream pointer is set before this point and not changed after it, so its value is still
    // defined when a jump lands here.
    if (setjmp(png_jmpbuf(stream->png))) {
        // The text lives inside the stream and must be copied out before the stream is freed.
        error = stream->error;
        png_stream_free(stream);
        return nullptr;
    }
    png_set_write_fn(stream->png, stream, on_write, on_flush);
    // libpng refuses sides above 1,000,000 pixels by default; every image the
    // renderer may build must pass.
    png_set_user_limits(stream->png, max_render_pixels, max_render_pixels);
    png_set_IHDR(stream->png, stream->info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(stream->png, 6);
    png_set_filter(stream->png, PNG_FILTER_TYPE_BASE,
                   PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    // Already sends bytes to the sink, so the sink and its state must be ready before
    // png_stream_start is called.
    png_write_info(stream->png, stream->info);
    return stream;
}

bool png_stream_write_rows(PngStream* stream, const std::uint8_t* rgba, std::uint32_t rows) {
    // Armed anew in each function, because a jump target from an earlier call belongs to a frame
    // that has already returned.
    if (setjmp(png_jmpbuf(stream->png))) return false;
    for (std::uint32_t r = 0; r < rows; ++r) png_write_row(stream->png, rgba + r * stream->row_bytes);
    return true;
}

bool png_stream_finish(PngStream* stream) {
    if (setjmp(png_jmpbuf(stream->png))) return false;
    png_write_end(stream->png, nullptr);
    return true;
}

const char* png_stream_error(const PngStream* stream) { return stream->error.text; }

void png_stream_free(PngStream* stream) {
    if (!stream) return;
    // Handles a half-built stream too, as png_stream_start comes here when either libpng structure
    // could not be created.
    if (stream->png) png_destroy_write_struct(&stream->png, stream->info ? &stream->info : nullptr);
    delete stream;
}

}  // namespace vorlatine
