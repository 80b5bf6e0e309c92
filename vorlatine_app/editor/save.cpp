// Saving the document.
#include <fmt/format.h>

#include <system_error>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

void Editor::settle() {
    Session& session = document.session;
    session.end_glyph_stroke();
    session.stamp_floating();
    session.commit_palette_edit();
}

// Used where a save must not change what is floating: the stroke and the palette edit are closed
// as in settle(), but a floating piece stays afloat.
void Editor::settle_without_stamping() {
    Session& session = document.session;
    session.end_glyph_stroke();
    session.commit_palette_edit();
}

// False means either a cancelled dialog or a failed write, and only the failed write shows a
// message. Pending edits are settled before the dialog opens, so they stay settled, stamp
// included, even when the user cancels.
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
    // Path and marker change only once the write has succeeded, so a failed save leaves the
    // document with its earlier path and still counted as it was.
    if (auto written = write_file_atomic(path, text); !written)
        return std::unexpected(fmt::format("{}: {}", display_path(path), written.error().message()));
    settle_without_stamping();
    document.path = path;
    document.saved_marker = document.current_marker();
    return {};
}

}  // namespace vorlatine
