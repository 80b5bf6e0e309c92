#pragma once
// How many native dialogs have closed so far in this run: while one is open it has the keyboard and the mouse,
// so the window shell takes what is held afresh after a frame in which one closed.
#include <cstdint>

namespace vorlatine {

std::uint64_t native_dialogs_closed();

}  // namespace vorlatine
