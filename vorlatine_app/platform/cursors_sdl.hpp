#pragma once

// The pointer shapes as SDL's system cursors, made on first use and set only when the shape changes.

#include <SDL.h>

#include <array>

#include "vorlatine_app/shell/shell.hpp"

namespace vorlatine {

class SdlCursors {
public:
    SdlCursors() = default;
    SdlCursors(const SdlCursors&) = delete;
    SdlCursors& operator=(const SdlCursors&) = delete;
    ~SdlCursors();

    void show(PointerShape shape);

private:
    std::array<SDL_Cursor*, 10> cursors_{};
    PointerShape shown_ = PointerShape::Default;
};

// The shape for Dear ImGui's own choice of cursor (text fields, window edges).
PointerShape pointer_shape_for_gui_cursor(int gui_cursor);

}  // namespace vorlatine
