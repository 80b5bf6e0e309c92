// GIF bytes for the export dialog's preview: opening them and playing their
// frames gives frames or a GIF error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorlatine_io/gif_export/decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlatine;
    // A screen of 64 x 64 pixels at most keeps each run short: a large screen
    // only repeats the same work over more pixels.
    const GifPreviewLimits limits{.canvas_pixels = 64 * 64, .image_bytes = 64 * 64 * 4};
    auto preview =
        GifPreview::create(Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(data, data + size)), limits);
    if (!preview) return 0;
    // A looping file plays for ever: a few rounds of a short file are enough.
    for (int frame = 0; frame < 256; ++frame) {
        auto shown = preview->next_frame();
        if (!shown || !*shown) break;
    }
    return 0;
}
