// Saving the document, and choosing where a file goes.
#include <fmt/format.h>

#include <system_error>

#include "vorlatine_app/editor.hpp"
#include "vorlatine_app/files.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

namespace {

// An entry that cannot be looked at counts as there: better one question too many.
bool path_taken(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as taken.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string display_path(const std::filesystem::path& path) { return to_utf8_lossy(path.native()); }

bool has_file_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    // "cat.png" and "cat." have an extension; "cat" and ".cat" have none.
    return dot != std::string::npos && dot != 0;
}

std::optional<std::filesystem::path> choose_save_path(const SaveDialog& ask, std::string name,
                                                      std::string_view extension) {
    for (;;) {
        std::optional<std::filesystem::path> chosen = ask(name);
        // An extension the user typed is kept even when it differs from the one asked for.
        if (!chosen || has_file_extension(*chosen)) return chosen;
        std::filesystem::path completed = *chosen;
        // Appends to the name itself, where /= would add a path component: "cat" becomes
        // "cat.vorlatine".
        completed += ".";
        completed += extension;
        if (!path_taken(completed)) return completed;
        // The dialog's overwrite question was about the name typed; asking
        // again on the completed name makes its question cover this file.
        name = to_utf8_lossy(chosen->filename().native());
    }
}

// Ends the edits in progress so that the document holds them before it is written, floating
// content included.
void Editor::settle() {
    Session& session = document.session;
    session.end_glyph_stroke();
    session.stamp_floating();
    session.commit_palette_edit();
}

// As settle, but floating content stays floating.
void Editor::settle_without_stamping() {
    Session& session = document.session;
    session.end_glyph_stroke();
    session.commit_palette_edit();
}

// Settling comes before the dialog, so a cancelled save has still stamped the floating content.
// False means either a cancel or a failed write; only the latter shows a message.
bool Editor::save(bool save_as) {
    settle();
    std::filesystem::path target;
    if (!save_as && document.path) {
        target = *document.path;
    } else {
        auto chosen = choose_save_path([&](const std::string& name) { return file_dialogs->save_project(name); },
                                       document_name(), project_extension);
        if (!chosen) return false;
        target = std::move(*chosen);
    }
    if (auto saved = save_to_path(target); !saved) {
        show_message(std::move(saved.error()));
        return false;
    }
    return true;
}

std::expected<void, std::string> Editor::save_to_path(const std::filesystem::path& path) {
    document.session.end_glyph_stroke();
    const std::string text = write_project(document.session.document);
    // A failed write returns here, with the document's path and saved marker still as they were.
    if (auto written = write_file_atomic(path, text); !written)
        return std::unexpected(fmt::format("{}: {}", display_path(path), written.error().message()));
    settle_without_stamping();
    document.path = path;
    // Read after the settling above, so that a palette edit committed there does not leave the
    // document looking changed since the save.
    document.saved_marker = document.current_marker();
    return {};
}

}  // namespace vorlatine
