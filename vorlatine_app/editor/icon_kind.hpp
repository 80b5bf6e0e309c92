#pragma once
// The pictures of the icon buttons, one per button of the top bar, the tools panel and the colour column.
#include <cstdint>

namespace vorlatine {

enum class IconKind : std::uint8_t {
    New,
    Open,
    Save,
    Export,
    Undo,
    Redo,
    ZoomIn,
    ZoomOut,
    FitToWindow,
    Pencil,
    Eraser,
    Line,
    Rectangle,
    Fill,
    ColorPicker,
    Select,
    Text,
    Shortcuts,
    SwapColors,
};

}  // namespace vorlatine
