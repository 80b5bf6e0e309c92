// Saving the document font as a font file, never over a project.
#include <fmt/format.h>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

void Editor::save_document_font() {
    Session& session = document.session;
    // Ended before the dialog opens, so even a cancelled save ends the stroke, and the font
    // written below is never taken in the middle of one.
    session.end_glyph_stroke();
    const auto path = choose_save_path([&](const std::string& name) { return file_dialogs->save_font(name); },
                                       document_name(), font_extension);
    if (!path) return;
    // A refusal and a failed write both go to fonts.message, not to show_message as the exports
    // do. A successful write leaves the message as it was.
    if (is_project_path(*path) || is_open_project_file(*path)) {
        fonts.message = std::string(font_over_project_refusal);
        return;
    }
    if (auto written = write_file_atomic(*path, write_font_file(*session.document.font)); !written)
        fonts.message = fmt::format("{}: {}", display_path(*path), written.error().message());
}

}  // namespace vorlatine
