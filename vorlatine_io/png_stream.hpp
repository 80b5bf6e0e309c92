#pragma once
// A libpng writer for 8-bit RGBA rows, fed a few rows at a time. libpng reports
// errors by longjmp, so every call into it sits in these small functions whose
// frames hold nothing with a destructor; the error text is kept in the stream.
#include <cstddef>
#include <cstdint>

namespace vorlatine {

struct PngStream;

// Takes the encoder's output; returns null when the bytes were taken, else
// the reason (a text with static lifetime). Must not throw.
using PngSink = const char* (*)(void* sink_state, const std::uint8_t* bytes, std::size_t size) noexcept;

struct PngStreamError {
    char text[256] = {};
};

// Writes the signature and IHDR of a width x height RGBA image, non-interlaced,
// zlib level 6, adaptive Sub/Up/Average/Paeth filtering, no ancillary chunks.
// Null with the reason in `error` when that fails.
PngStream* png_stream_start(std::uint32_t width, std::uint32_t height, PngSink sink, void* sink_state,
                            PngStreamError& error);
// `rows` rows of width x 4 bytes each, one after another.
bool png_stream_write_rows(PngStream* stream, const std::uint8_t* rgba, std::uint32_t rows);
// The remaining IDAT data and IEND.
bool png_stream_finish(PngStream* stream);
// The reason of the last failed call.
const char* png_stream_error(const PngStream* stream);
void png_stream_free(PngStream* stream);

}  // namespace vorlatine
