// Reading project files: chosen in the dialog, named on the command line, or
// any project text.
#include <fmt/format.h>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

std::expected<EditorDocument, std::string> session_from_project_text(std::string_view label, std::string_view bytes) {
    auto read = read_project(bytes);
    // The parser's error does not carry the label, so it is put in front here.
    if (!read) return std::unexpected(fmt::format("{}: {}", label, read.error().display()));
    return EditorDocument::saved(Session::create(std::move(*read)));
}

std::expected<EditorDocument, std::string> open_project_file(const std::filesystem::path& path) {
    const auto failed = [&](const auto& error) {
        return std::unexpected(fmt::format("{}: {}", display_path(path), error));
    };
    auto load = ProjectFileLoad::open(path);
    if (!load) return failed(load.error().message());
    // Runs the same stepped loader as open_project_path, but in one loop, so the caller waits
    // until the project is read or has failed.
    for (;;) {
        ProjectFileLoad::Step step = load->step();
        if (step.is_working()) continue;
        if (step.is_failed()) return failed(step.error().display());
        return EditorDocument::saved(Session::create(std::move(step.result())), path);
    }
}

// Only a failure to open the file is reported here. Errors in its content appear when
// start_project_load takes the steps. The path serves twice, as the label in messages and as the
// path passed on with the loaded project.
void Editor::open_project_path(const std::filesystem::path& path) {
    auto load = ProjectFileLoad::open(path, project_step_time);
    if (!load) {
        show_message(fmt::format("{}: {}", display_path(path), load.error().message()));
        return;
    }
    start_project_load(display_path(path), std::move(*load), path);
}

// Takes the same stepped way as other paths, so a start-up file that cannot be read ends in a
// message.
void Editor::open_startup_file(const std::filesystem::path& path) { open_project_path(path); }

}  // namespace vorlatine
