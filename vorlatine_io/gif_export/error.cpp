/*
 * Puts export and preview failures into words and folds the encoder's I/O errors into the same
 * error type.
 */
#include "vorlatine_io/gif_export/error.hpp"

#include <fmt/format.h>

namespace vorlatine {

// Pairs a readable sentence with the kind's name, which also carries the kind's data where it has
// some.
ErrorText GifExportError::describe() const {
    switch (kind) {
        case BadScale:
            return {fmt::format("scale must be 1 to {}", max_render_scale), "BadScale"};
        case ImageTooLarge:
            return {"image too large; reduce the scale or canvas size", "ImageTooLarge"};
        case TooManyColors:
            // The transparent entry takes one of the 256 table places, leaving 255 for opaque
            // colours.
            return {with_transparency
                        ? "too many colors for exact export: at most 255 opaque colors per image with transparency"
                        : "too many colors for exact export: at most 256 colors per image",
                    fmt::format("TooManyColors {{ with_transparency: {} }}", with_transparency)};
        case FileTooLarge:
            return {"file too large; reduce the scale or animation length", "FileTooLarge"};
        case PreviewTooLarge:
            return {"file too large", "PreviewTooLarge"};
        case ImageTooLargeOrEmpty:
            return {"image too large or empty", "ImageTooLargeOrEmpty"};
        case NoImages:
            return {"animation has no images", "NoImages"};
        case UnsupportedDisposal:
            return {"unsupported disposal in prepared animation", "UnsupportedDisposal"};
        case FrameOutsideCanvas:
            return {"frame outside canvas", "FrameOutsideCanvas"};
        case AlreadyFinished:
            return {"export already finished", "AlreadyFinished"};
        case Other:
            return {text, fmt::format("Other(\"{}\")", text)};
    }
    // Reached only if kind holds none of the listed values.
    return {};
}

// An overflow gets its own kind, so the user is told to reduce the scale or length; other errors
// keep just their message as Other.
GifExportError gif_error_from_io(const GifIoError& error) {
    if (error.is_overflow()) return {GifExportError::FileTooLarge};
    return GifExportError::other(error.message());
}

}  // namespace vorlatine
