#pragma once
// The errors of the GIF export and of its preview decoder, shown as "GIF: "
// followed by the error's text.
#include <string>

#include "vorlatine_core/error_text.hpp"
#include "vorlatine_io/gif_export/writer.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

struct GifExportError {
    enum Kind {
        BadScale,
        ImageTooLarge,
        TooManyColors,
        FileTooLarge,
        PreviewTooLarge,
        ImageTooLargeOrEmpty,
        NoImages,
        UnsupportedDisposal,
        FrameOutsideCanvas,
        AlreadyFinished,
        Other,
    };
    Kind kind;
    bool with_transparency = false;  // TooManyColors
    std::string text = {};           // Other

    static GifExportError other(std::string text) { return {Other, false, std::move(text)}; }

    ErrorText describe() const;
    // The error's own sentence, without the prefix.
    std::string sentence() const { return describe().message; }
    // As shown: "GIF: " and the sentence.
    std::string message() const { return "GIF: " + sentence(); }
    std::string debug() const { return describe().debug; }
    bool operator==(const GifExportError&) const = default;
};

// An overflow of the output buffer is FileTooLarge; any other encoder error
// keeps its text.
GifExportError gif_error_from_io(const GifIoError& error);

}  // namespace vorlatine
