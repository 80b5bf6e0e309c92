// GIF bytes for the export dialog's preview: opening them and playing their
// frames gives frames or a GIF error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorlatine_io/gif_export/decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorlatine;
    auto preview = GifPreview::create(Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(data, data + size)));
    if (!preview) return 0;
    // A looping file plays for ever: a few rounds of a short file are enough.
    for (int frame = 0; frame < 256; ++frame) {
        auto shown = preview->next_frame();
        if (!shown || !*shown) break;
    }
    return 0;
}
