// Reading project files: chosen in the dialog, named on the command line, or
// any project text.
#include <fmt/format.h>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

std::expected<EditorDocument, std::string> session_from_project_text(std::string_view label, std::string_view bytes) {
    auto read = read_project(bytes);
    if (!read) return std::unexpected(fmt::format("{}: {}", label, read.error().display()));
    return EditorDocument::saved(Session::create(std::move(*read)));
}

std::expected<EditorDocument, std::string> open_project_file(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return std::unexpected(fmt::format("{}: {}", display_path(path), bytes.error().message()));
    auto opened = session_from_project_text(display_path(path), *bytes);
    if (!opened) return opened;
    opened->path = path;
    opened->saved_marker = opened->current_marker();
    return opened;
}

void Editor::open_project_path(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) {
        show_message(fmt::format("{}: {}", display_path(path), bytes.error().message()));
        return;
    }
    start_project_open(display_path(path), std::move(*bytes), path);
}

void Editor::open_startup_file(const std::filesystem::path& path) {
    auto opened = open_project_file(path);
    if (!opened) {
        show_message(std::move(opened.error()));
        return;
    }
    install_session(std::move(*opened));
    if (const std::filesystem::path folder = path.parent_path(); !folder.empty())
        file_dialogs->set_last_folder(folder.string());
}

}  // namespace vorlatine
