#pragma once

// The SDL event that wakes the window shell (shell/window_wake.hpp): pushed by the waking thread, it ends the
// shell's wait for events and asks for a frame, as a repaint request would, without counting as input.

#include <SDL.h>

namespace vorlatine {

// The event's type, the same for the whole process.
Uint32 wake_event_type();
// Safe from any thread while SDL's events run.
void push_wake_event();

}  // namespace vorlatine
