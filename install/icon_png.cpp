// Writes the window icon as a PNG for the desktop's icon theme: icon_png SIZE PATH.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "vorlatine_app/platform/screenshot.hpp"
#include "vorlatine_app/window/icon.hpp"

int main(int argc, char** argv) {
    std::uint32_t size = 0;
    const std::string_view size_text = argc == 3 ? argv[1] : "";
    // Reads decimal digits and stops at the first other character, so "64x" leaves end short of
    // the text's end and is refused below.
    const auto [end, error] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
    if (argc != 3 || error != std::errc{} || end != size_text.data() + size_text.size() || size == 0 || size > 1024) {
        std::fprintf(stderr, "usage: icon_png SIZE PATH (SIZE from 1 to 1024)\n");
        // Wrong arguments exit with 2 and a PNG that could not be written with 1, so a calling
        // script can tell the two apart.
        return 2;
    }
    const vorlatine::RenderedImage icon = vorlatine::window_icon(size);
    if (auto written = vorlatine::write_screenshot_png(argv[2], static_cast<int>(icon.width),
                                                       static_cast<int>(icon.height), icon.rgba);
        !written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
