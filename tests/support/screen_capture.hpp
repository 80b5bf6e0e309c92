#pragma once
// A picture of what the X server named by DISPLAY shows, for people to look at after a window test.
#include <filesystem>

namespace vorlatine::testing {

// The whole screen as a PNG file; false when the server or the file could not be reached.
bool capture_screen(const std::filesystem::path& file);

}  // namespace vorlatine::testing
