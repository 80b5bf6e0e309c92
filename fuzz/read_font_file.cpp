// Font text of arbitrary bytes: reading it gives a font or a format error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlatine_io/fontblock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vorlatine::read_font_file(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
