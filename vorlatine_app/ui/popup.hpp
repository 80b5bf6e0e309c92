#pragma once
// A popup window under a widget, open across frames until closed: the canvas size menu is one.
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

bool popup_open(const char* id);
void open_popup(const char* id);
// Shows the open popup with its corner at `at`; true when it is shown, and then end_popup must follow.
bool begin_popup_at(const char* id, Vec2 at);
// Closes the popup being drawn.
void close_current_popup();
void end_popup();

// The window being drawn: its position and size, screen points.
Rect current_window_rect();

}  // namespace vorlatine
