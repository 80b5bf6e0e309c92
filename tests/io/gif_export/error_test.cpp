/*
 * Holds the exact wording of GIF export errors in place and checks how write errors turn into
 * them. Error values are compared with their full sentences, so changing a message means changing
 * its row here too. The second test passes I/O errors through gif_error_from_io and looks at what
 * comes out.
 */
#include "vorlatine_io/gif_export/error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine {
namespace {

TEST(GifExportError, EveryKindIsShownAfterTheGifPrefix) {
    using E = GifExportError;
    // The flag of TooManyColors picks the limit named: 256 colours, or 255 when one table entry
    // goes to transparency. E::other carries free text, which gets the same prefix.
    const std::pair<GifExportError, const char*> cases[] = {
        {{E::BadScale}, "GIF: scale must be 1 to 64"},
        {{E::ImageTooLarge}, "GIF: image too large; reduce the scale or canvas size"},
        {{E::TooManyColors, false}, "GIF: too many colors for exact export: at most 256 colors per image"},
        {{E::TooManyColors, true},
         "GIF: too many colors for exact export: at most 255 opaque colors per image with transparency"},
        {{E::FileTooLarge}, "GIF: file too large; reduce the scale or animation length"},
        {{E::PreviewTooLarge}, "GIF: file too large"},
        {{E::ImageTooLargeOrEmpty}, "GIF: image too large or empty"},
        {{E::NoImages}, "GIF: animation has no images"},
        {{E::UnsupportedDisposal}, "GIF: unsupported disposal in prepared animation"},
        {{E::FrameOutsideCanvas}, "GIF: frame outside canvas"},
        {{E::AlreadyFinished}, "GIF: export already finished"},
        {E::other("could not render frame"), "GIF: could not render frame"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text) << error.debug();
}

TEST(GifErrorFromIo, OverflowIsFileTooLargeAndOtherErrorsKeepTheirText) {
    EXPECT_EQ(gif_error_from_io(GifIoError{BufferOverflow{}}).message(),
              "GIF: file too large; reduce the scale or animation length");
    // The text is kept without the "GIF: " prefix, which message() adds.
    EXPECT_EQ(gif_error_from_io(GifIoError{std::string("image outside the logical screen")}),
              GifExportError::other("image outside the logical screen"));
}

}  // namespace
}  // namespace vorlatine
