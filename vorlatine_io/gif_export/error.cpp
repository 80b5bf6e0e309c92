#include "vorlatine_io/gif_export/error.hpp"

#include <fmt/format.h>

namespace vorlatine {

std::string GifExportError::sentence() const {
    switch (kind) {
        case BadScale:
            return fmt::format("scale must be 1 to {}", max_render_scale);
        case ImageTooLarge:
            return "image too large; reduce the scale or canvas size";
        case TooManyColors:
            return with_transparency
                       ? "too many colors for exact export: at most 255 opaque colors per image with transparency"
                       : "too many colors for exact export: at most 256 colors per image";
        case FileTooLarge:
            return "file too large; reduce the scale or animation length";
        case PreviewTooLarge:
            return "file too large";
        case ImageTooLargeOrEmpty:
            return "image too large or empty";
        case NoImages:
            return "animation has no images";
        case UnsupportedDisposal:
            return "unsupported disposal in prepared animation";
        case FrameOutsideCanvas:
            return "frame outside canvas";
        case AlreadyFinished:
            return "export already finished";
        case Other:
            return text;
    }
    return {};
}

std::string GifExportError::message() const { return "GIF: " + sentence(); }

std::string GifExportError::debug() const {
    switch (kind) {
        case BadScale:
            return "BadScale";
        case ImageTooLarge:
            return "ImageTooLarge";
        case TooManyColors:
            return fmt::format("TooManyColors {{ with_transparency: {} }}", with_transparency);
        case FileTooLarge:
            return "FileTooLarge";
        case PreviewTooLarge:
            return "PreviewTooLarge";
        case ImageTooLargeOrEmpty:
            return "ImageTooLargeOrEmpty";
        case NoImages:
            return "NoImages";
        case UnsupportedDisposal:
            return "UnsupportedDisposal";
        case FrameOutsideCanvas:
            return "FrameOutsideCanvas";
        case AlreadyFinished:
            return "AlreadyFinished";
        case Other:
            return fmt::format("Other(\"{}\")", text);
    }
    return {};
}

GifExportError gif_error_from_io(const GifIoError& error) {
    if (error.is_overflow()) return {GifExportError::FileTooLarge};
    return GifExportError::other(error.message());
}

}  // namespace vorlatine
