/*
 * Creates the editor record, applies loaded preferences to it, swaps in another document and
 * derives the document's name and unsaved state. The constructor is private, so create is the way
 * in, and it supplies the file dialogs and job spawner that later calls rely on. Preferences and
 * install_session both write tool settings into the current session, so a replacement document has
 * to take them over from the old one. Unsaved state comes from comparing the stored marker with
 * the session's present one.
 */
#include "vorlatine_app/editor/editor.hpp"

#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {

namespace {

// The part of a file name before its last dot; a name whose only dot comes
// first, and "..", stay whole.
std::string file_stem(std::string name) {
    // Without this check the last dot, at index 1, would cut ".." down to ".".
    if (name == "..") return name;
    const std::size_t dot = name.rfind('.');
    // A leading dot is not an extension, so ".ansi" stays whole, while "a.tar.gz" loses only
    // ".gz".
    if (dot == std::string::npos || dot == 0) return name;
    name.resize(dot);
    return name;
}

}  // namespace

Editor Editor::create(std::unique_ptr<FileDialogs> dialogs) {
    Editor editor;
    const Shared<Font>& font = builtin_fonts().front().font;
    auto document = Document::create(default_canvas_width, default_canvas_height, font);
    // The size is a constant, so a failure here is a programming error and not something to report
    // to the user.
    if (!document) broken_invariant("the default size is valid");
    editor.document = EditorDocument::saved(Session::create(std::move(*document)));
    editor.file_dialogs = std::move(dialogs);
    // Borrowed, not owned: the spawner must outlive the editor.
    editor.job_spawner = &thread_job_spawner();
    return editor;
}

void Editor::with_preferences(const Preferences& loaded, const std::optional<std::filesystem::path>& preferences_file) {
    std::shared_ptr<PreferencesStore> store;
    // Without a path the store stays null and the preferences are still applied.
    if (preferences_file) store = std::make_shared<PreferencesFile>(*preferences_file);
    apply_preferences(loaded, std::move(store));
}

void Editor::apply_preferences(const Preferences& loaded, std::shared_ptr<PreferencesStore> store) {
    workspace.canvas_view_state.show_grid = loaded.grid;
    workspace.canvas_view_state.show_transparency = loaded.transparency;
    workspace.timeline.onion_skin = loaded.onion;
    workspace.timeline.loop_playback = loaded.looping;
    workspace.side_panel_tab = loaded.animation_tab ? SidePanelTab::Animation : SidePanelTab::Typographer;
    workspace.timeline_height = loaded.timeline_height;
    export_settings = ExportSettings{loaded.export_scale, loaded.export_format, loaded.export_loop};
    if (loaded.last_dir) file_dialogs->set_last_folder(loaded.last_dir->string());
    // A tool that cannot serve on the right button is skipped, and the session keeps the one it
    // has.
    if (can_be_right_tool(loaded.right_tool)) {
        document.session.right_tool = loaded.right_tool;
        document.session.erase_hint.reset();
    }
    preferences.last = loaded;
    preferences.pending = false;
    preferences.store = std::move(store);
}

void Editor::install_session(EditorDocument replacement) {
    const Session& current = document.session;
    Session& next = replacement.session;
    // current refers into document, so these settings must be copied before the move below
    // overwrites that session.
    next.fill_scope = current.fill_scope;
    next.writes = current.writes;
    if (can_be_right_tool(current.right_tool)) next.right_tool = current.right_tool;
    next.erase_hint.reset();
    document = std::move(replacement);
    workspace.reset_for_document();
    // A fresh record: its jobs are released, which cancels them, and the window closes.
    fonts = FontsWindow{};
    new_glyph = NewGlyphWindow{};
    // No backup of the old document may land now, and the new one is backed up on its first change.
    if (autosave) {
        autosave->invalidate();
        autosave->backed_up.reset();
    }
}

std::string Editor::document_name() const {
    if (document.path) {
        // A path ending in a separator has an empty filename and falls through to "Untitled".
        const std::filesystem::path name = document.path->filename();
        if (!name.empty()) return file_stem(to_utf8_lossy(name.native()));
    }
    return "Untitled";
}

std::string Editor::title_name() const {
    std::string name = document_name();
    // An absent saved marker differs from any present one, so recovered work carries the mark from
    // the start.
    if (document.saved_marker != document.current_marker()) name += " *";
    return name;
}

bool Editor::has_unsaved_changes() const {
    // A floating selection is tested separately because the title's marker comparison does not
    // cover it.
    return document.saved_marker != document.current_marker() || document.session.floating.has_value();
}

}  // namespace vorlatine
