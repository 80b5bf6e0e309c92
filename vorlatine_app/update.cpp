// The editor's frame: its steps in their fixed order. Later steps see what
// earlier ones changed in the same frame.
#include <fmt/format.h>

#include <utility>

#include "vorlatine_app/dialogs/dialog_layer.hpp"
#include "vorlatine_app/dialogs/fonts/layout.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/window/layout.hpp"
#include "vorlatine_core/invariant.hpp"

namespace vorlatine {

// Bundles the frame with the lent textures, fonts and the editor's own interface memory, then runs
// update(). The shell must set both pointers before the first frame.
void Editor::shell_update(FrameContext& frame) {
    if (textures == nullptr || interface_fonts == nullptr) broken_invariant("the shell lent its textures and fonts");
    UiContext ui(frame, *textures, ui_memory, *interface_fonts);
    update(ui);
}

void Editor::update(UiContext& ui) {
    FrameContext& frame = ui.frame();
    // Checked every frame, so playback cannot run on behind an open dialog or window.
    if (modal || fonts.open || new_glyph.open) workspace.stop_playback();
    send_title(frame);
    handle_close_request(frame);
    run_autosave(frame);
    // Keys are handled before the layout, which then shows their effect in this frame.
    if (keyboard_for_page(ui)) handle_keyboard(ui);

    const Rect root{{0, 0}, {float(frame.window().inner_width), float(frame.window().inner_height)}};
    // A view into autosave_error, which run_autosave() has already renewed for this frame; the
    // string must stay as it is until the layout is drawn.
    std::optional<std::string_view> backup_error;
    if (autosave_error) backup_error = *autosave_error;
    if (const auto command = show_main_layout(ui, root, *this, workspace, backup_error)) run_command(*command);

    // Tested only now, since the steps above may have opened a dialog. A dialog holds back the
    // fonts window, and an open fonts window holds back the new glyph window.
    if (!modal) run_fonts_window(ui);
    if (!fonts.open) show_new_glyph_window(new_glyph, ui, document.session);

    if (modal) {
        std::optional<AppAction> action = show_dialog_layer(ui, *modal);
        if (auto* dialog = std::get_if<Modal::Export>(&*modal)) {
            // Copied every frame the export dialog shows, so the choices outlast it and reach the
            // preferences below.
            export_settings = dialog->settings();
            // Must come before close_modal(), while the dialog is still there to give up its
            // textures.
            if (action) dialog->release_textures(ui.textures());
        }
        if (action) close_modal(std::move(*action));
    }

    // Read at the end of the frame, so a quit confirmed earlier in it counts as closing.
    const bool closing = quit_confirmed || frame.close_requested();
    if (const auto wait = preferences.update(current_preferences(frame.window()), frame.time(), closing))
        frame.request_repaint_after(*wait);
}

// The callback draws the window and notes what was asked for; the request is carried out after
// fonts.update() returns, so file dialogs do not open in the middle of drawing.
void Editor::run_fonts_window(UiContext& ui) {
    const FontsWindowRequest request = fonts.update(ui, [&](FontsWindowRequest& asked, bool& close) {
        show_fonts_window(ui, fonts, asked, document.session, document.canvas_view.fit_requested, close);
    });
    switch (request) {
        case FontsWindowRequest::OpenFontFile:
            // A dialog that gives no path changes nothing; a refused font leaves its reason in the
            // window's message.
            if (const auto path = file_dialogs->open_font()) {
                if (auto refused = fonts.open_font_path(*path, *job_spawner)) fonts.message = std::move(*refused);
            }
            break;
        case FontsWindowRequest::SaveFontFile:
            save_document_font();
            break;
        case FontsWindowRequest::None:
            break;
    }
}

void Editor::send_title(FrameContext& frame) {
    std::string title = fmt::format("{} \u2014 Vorlatine", title_name());
    // The window is only told when the title differs from the last one sent.
    if (title == last_title) return;
    last_title = title;
    frame.set_title(std::move(title));
}

// Closes at once after a confirmed quit. Otherwise a close request is either let through, by not
// cancelling it, or cancelled and turned into a question about unsaved changes.
void Editor::handle_close_request(FrameContext& frame) {
    if (quit_confirmed) {
        frame.close();
        return;
    }
    if (!frame.close_requested()) return;
    Modal::UnsavedChanges question{document_name(), PendingAction::Quit{}};
    if (modal && std::holds_alternative<Modal::Work>(*modal)) {
        // Even a clean document waits for the job's dialog; the question then
        // moves up and quits at once when nothing would be lost.
        frame.cancel_close();
        // The question takes the place of any dialog already waiting for the job to end.
        next_modal.reset();
        next_modal.emplace(std::move(question));
        return;
    }
    // Nothing would be lost, so the request stands and the backup is no longer needed.
    if (!has_unsaved_changes()) {
        if (autosave) autosave->remove_backup();
        return;
    }
    frame.cancel_close();
    // A second close request while the quit question is showing is cancelled without opening the
    // question again. A question asked for some other action is replaced by the quit one.
    if (const auto* shown = modal ? std::get_if<Modal::UnsavedChanges>(&*modal) : nullptr;
        shown != nullptr && shown->then.is_quit())
        return;
    open_modal(std::move(question));
}

void Editor::run_autosave(FrameContext& frame) {
    if (quit_confirmed || !autosave) return;
    const bool clean = document.saved_marker == document.current_marker();
    const std::optional<double> delay = autosave->tick(frame.time(), document.session, clean);
    // Cleared every frame, so the message goes as soon as the autosave no longer holds an error.
    autosave_error.reset();
    if (autosave->last_error) autosave_error = fmt::format("Automatic backup failed: {}", *autosave->last_error);
    // Without this an idle window might not draw again in time for the next tick.
    if (delay) frame.request_repaint_after(*delay);
}

// Collects the settings from the live state, falling back on the last record where the window's
// state says nothing useful.
Preferences Editor::current_preferences(const WindowState& window) const {
    const Preferences& last = preferences.last;
    Preferences record;
    record.last_dir = file_dialogs->last_folder();
    if (window.minimized) {
        // A minimized window's sizes say nothing about the window to restore.
        record.window = last.window;
    } else if (window.maximized) {
        // The normal size and position stay, so the next start restores them and maximizes again.
        WindowGeometry geometry = last.window.value_or(WindowGeometry{});
        // With no earlier record, a default geometry is marked maximized.
        geometry.maximized = true;
        record.window = geometry;
    } else if (window.inner_width > 0 && window.inner_height > 0) {
        WindowGeometry geometry;
        geometry.size = {static_cast<float>(window.inner_width), static_cast<float>(window.inner_height)};
        // Without a reported position the geometry keeps its default one.
        if (window.outer_position)
            geometry.position = std::pair(static_cast<float>(window.outer_position->first),
                                          static_cast<float>(window.outer_position->second));
        record.window = geometry;
    } else {
        // A side of 0 is no size to restore, so the last record stays.
        record.window = last.window;
    }
    // Held back while minimized for the same reason as the window's size.
    record.timeline_height = window.minimized ? last.timeline_height : workspace.timeline_height;
    record.export_scale = export_settings.scale;
    record.export_format = export_settings.format;
    record.export_loop = export_settings.gif_loop;
    record.grid = workspace.canvas_view_state.show_grid;
    record.transparency = workspace.canvas_view_state.show_transparency;
    record.onion = workspace.timeline.onion_skin;
    record.looping = workspace.timeline.loop_playback;
    record.animation_tab = workspace.side_panel_tab == SidePanelTab::Animation;
    record.right_tool = document.session.right_tool;
    return record;
}

}  // namespace vorlatine
