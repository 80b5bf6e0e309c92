#pragma once
// Project text read into an open document.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlatine_app/editor/document.hpp"

namespace vorlatine {

// Reads and parses a project at once (the start-up file).
std::expected<EditorDocument, std::string> open_project_file(const std::filesystem::path& path);
// A project text as a saved document without a path; errors name the label.
std::expected<EditorDocument, std::string> session_from_project_text(std::string_view label, std::string_view bytes);

}  // namespace vorlatine
