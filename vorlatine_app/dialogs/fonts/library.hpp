#pragma once
// Font files opened in the Fonts window and the user font library: which files are outline fonts, their size
// limits, the decoding errors of a font text, listing the library folder and drawing its rows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlatine_app/dialogs/fonts/window.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::uint64_t outline_font_limit = 16 * 1024 * 1024;
inline constexpr std::uint64_t font_text_limit = 64 * 1024 * 1024;

// The byte limit of a font file of that name: 16 MiB for an outline font, else 64 MiB.
std::uint64_t font_file_limit(std::string_view file_name);
// The display name of a font file: its name without the last extension.
std::string font_file_stem(std::string_view file_name);
// "invalid utf-8 sequence of {} bytes from index {}" or "incomplete utf-8 byte sequence from index {}"; none
// for well-formed UTF-8.
std::optional<std::string> utf8_error_text(std::string_view bytes);
// "Could not start reading the font: {}".
std::string font_read_start_error(std::string_view system_error);
// Whether the name has the extension "vorlafont" in any letter case.
bool is_font_library_name(std::string_view file_name);

// One row per entry, selected when its name is the window's; the path of the row clicked this frame.
std::optional<std::filesystem::path> show_font_library_list(UiContext& ui, std::string_view name,
                                                            std::span<const LibraryEntry> library);

}  // namespace vorlatine
