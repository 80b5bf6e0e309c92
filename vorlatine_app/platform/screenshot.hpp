#pragma once

// Writes what the window showed as a PNG file, for people and tests to look at.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace vorlatine {

// `rgba` holds `height` rows of `width` RGBA pixels, top row first. The file appears complete or not at all
// (the atomic writer puts it in place). The error names the path and the cause.
std::expected<void, std::string> write_screenshot_png(const std::filesystem::path& path, int width, int height,
                                                      std::span<const std::uint8_t> rgba);

}  // namespace vorlatine
