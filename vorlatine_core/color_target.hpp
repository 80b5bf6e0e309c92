#pragma once
// Which brush colour palette clicks, the picker, the hex field and a shared-swatch edit work on.
#include <cstdint>

namespace vorlatine {

enum class ColorTarget : std::uint8_t { GlyphColor = 0, Background = 1 };

}  // namespace vorlatine
