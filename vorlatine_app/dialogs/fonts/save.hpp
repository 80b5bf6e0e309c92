#pragma once
// Saving the document's font into the user library or to a chosen file, and applying the candidate font to
// the document.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/dialogs/fonts/window.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::size_t max_font_save_name_bytes = 100;
inline constexpr std::uint32_t max_font_name_number = 10000;
inline constexpr std::string_view font_folder_unavailable = "The user font folder is unavailable.";
inline constexpr std::string_view invalid_font_name =
    "Use a short font name with letters, numbers, spaces, dashes or underscores.";
inline constexpr std::string_view font_names_exhausted = "Choose a different name for this font.";

// The name without white space at either end.
std::string_view trim_font_save_name(std::string_view name);
// 1 to 100 bytes of UTF-8, each character a letter or a number of any script, a space, "-" or "_".
bool is_valid_font_save_name(std::string_view trimmed);

// How a reserved library file gets its content; write_file_atomic in the program.
using FontFileWriter = std::function<std::expected<void, IoError>(const std::filesystem::path&, std::string_view)>;

// Writes the font as "{name}.vorlafont" or "{name} {k}.vorlafont" (k = 2 to 10000) into the folder, creating
// it, without ever replacing a file; the path written, or the message to show.
std::expected<std::filesystem::path, std::string> add_font_to_library(
    const std::optional<std::filesystem::path>& folder, std::string_view save_name, const Font& font,
    const FontFileWriter& write = {});

// "Add to library" on the document's font: ends an open glyph stroke first, and lists the library again.
void add_document_font_to_library(FontsWindow& window, Session& session,
                                  const std::optional<std::filesystem::path>& folder, const FontFileWriter& write = {});

// Whether "Apply font" can apply the candidate now.
bool apply_font_enabled(const FontsWindow& window);

// The "Save document font" section's two rows.
void show_save_font_section(UiContext& ui, FontsWindow& window, Session& session, FontsWindowRequest& request);
void show_font_name_field(UiContext& ui, std::string& save_name);
void show_save_font_buttons(UiContext& ui, Session& session, FontsWindow& window, FontsWindowRequest& request);
// "Apply font" and "Cancel".
void show_apply_font_row(UiContext& ui, FontsWindow& window, Session& session, bool& fit_requested, bool& close);

}  // namespace vorlatine
