#pragma once
// The shell's road between the open document and files: reading projects,
// choosing where to save, and driving the Work modal's jobs. The editor's own
// operations (save, open, export) are members of Editor (editor.hpp).
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/editor/document.hpp"
#include "vorlatine_app/modal.hpp"
#include "vorlatine_app/repaint.hpp"
#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

inline constexpr std::string_view project_extension = "vorlatine";
inline constexpr std::string_view project_refusal = "refusing to overwrite a project";
inline constexpr std::string_view font_extension = "vorlafont";
inline constexpr std::string_view font_over_project_refusal = "Refusing to overwrite a project with a font.";

// The path as messages show it: invalid UTF-8 replaced.
std::string display_path(const std::filesystem::path& path);

// Whether the file name has an extension: anything after its last dot, even
// nothing; a name whose only dot comes first has none.
bool has_file_extension(const std::filesystem::path& path);

// A save dialog given the proposed name (without extension).
using SaveDialog = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

// Asks for a file to save; a name chosen without an extension gets this one.
// When the completed name already exists the dialog asks again with it, so
// that its overwrite question covers the file that is replaced. None when cancelled.
std::optional<std::filesystem::path> choose_save_path(const SaveDialog& ask, std::string name,
                                                      std::string_view extension);

std::expected<std::string, IoError> read_whole_file(const std::filesystem::path& path);

// Reads and parses a project at once (the start-up file).
std::expected<EditorDocument, std::string> open_project_file(const std::filesystem::path& path);
// A project text as a saved document without a path; errors name the label.
std::expected<EditorDocument, std::string> session_from_project_text(std::string_view label, std::string_view bytes);

// Polls or steps the Work modal's job once: the action it ends with, or none
// while it runs (a new frame is then asked for).
std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint);

}  // namespace vorlatine
