// The modal slots and what closed dialogs hand back.
#include <utility>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/shell/overloaded.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {

// Leaves next_modal untouched, so a message already waiting there still follows once the new
// dialog closes.
void Editor::open_modal(Modal opened) {
    // Dropped first: assigning over a Work modal would not release its job.
    modal.reset();
    modal.emplace(std::move(opened));
}

// The waiting slot holds one dialog, so a later message replaces an earlier one: with A on screen,
// B and then C arriving, closing A brings up C and B is gone.
void Editor::show_message(std::string text) {
    if (!modal) {
        modal.emplace(Modal::Message{std::move(text)});
        return;
    }
    next_modal.reset();
    next_modal.emplace(Modal::Message{std::move(text)});
}

void Editor::confirm_then(PendingAction pending) {
    if (!has_unsaved_changes()) {
        run_pending(std::move(pending));
        return;
    }
    open_modal(Modal::UnsavedChanges{document_name(), std::move(pending)});
}

// Asks nothing about unsaved work, so a caller must have settled that question first, as
// confirm_then and the save and discard cases of run_action do.
void Editor::run_pending(PendingAction pending) {
    std::visit(Overloaded{
                   [&](PendingAction::New&) { open_modal(Modal::NewDocument{}); },
                   [&](PendingAction::Open&) {
                       // An empty result from the picker opens nothing and leaves the current
                       // document in place.
                       if (auto chosen = file_dialogs->open_project()) open_project_path(*chosen);
                   },
                   [&](PendingAction::OpenPath& open) { open_project_path(open.path); },
                   [&](PendingAction::Quit&) {
                       // Only records the decision; the window is not closed here.
                       quit_confirmed = true;
                       // Nothing of this run is left to recover.
                       if (autosave) autosave->remove_backup();
                   },
               },
               static_cast<PendingAction::variant&>(pending));
}

// Takes the action by value because cases move their payloads out of it, and because close_modal
// has already destroyed the dialog that produced it.
void Editor::run_action(AppAction action) {
    std::visit(Overloaded{
                   [&](AppAction::Dismiss&) {},
                   [&](AppAction::NewDocument& request) {
                       auto created = Document::create(request.columns, request.rows, builtin_fonts().front().font);
                       if (!created) {
                           show_message(created.error().message());
                           return;
                       }
                       install_session(EditorDocument::saved(Session::create(std::move(*created))));
                   },
                   [&](AppAction::ExportPng& request) { export_file(std::move(request)); },
                   [&](AppAction::ExportGif& request) { export_file(std::move(request)); },
                   [&](AppAction::ExportText& request) { export_file(std::move(request)); },
                   [&](AppAction::SaveThen& request) {
                       // A cancelled or failed save leaves the continuation undone.
                       if (save(false)) run_pending(std::move(request.then));
                   },
                   [&](AppAction::DiscardThen& request) {
                       // Only the floating selection and a selection drag are given up here. Other
                       // edits stay in the document until the continuation replaces it.
                       document.session.cancel_floating();
                       document.session.abandon_selection_drag();
                       run_pending(std::move(request.then));
                   },
                   [&](AppAction::RecoverBackup& request) { recover_backup(request); },
                   [&](AppAction::DiscardBackups& request) { discard_backups(request.paths); },
                   [&](AppAction::WriteFile& request) {
                       if (auto written = write_export_file(request.target, *request.bytes); !written)
                           show_message(std::move(written.error()));
                   },
                   [&](AppAction::ShowMessage& request) { show_message(std::move(request.text)); },
                   [&](AppAction::OpenLoaded& loaded) {
                       // The path is copied rather than moved because its folder is still read
                       // below.
                       install_session(EditorDocument::saved(Session::create(std::move(loaded.document)), loaded.path));
                       // As the file dialog does for the files it picks: a file named on the command line
                       // opens the dialog in its folder.
                       if (const std::filesystem::path folder = loaded.path.parent_path(); !folder.empty())
                           file_dialogs->set_last_folder(folder.string());
                   },
               },
               static_cast<AppAction::variant&>(action));
}

// The slot is emptied before the action runs, so a dialog or message the action opens becomes the
// primary one instead of queueing behind the dialog being closed. If the action fills the slot,
// next_modal keeps waiting for the next close.
void Editor::close_modal(AppAction action) {
    modal.reset();
    run_action(std::move(action));
    if (!modal && next_modal) {
        modal = std::move(next_modal);
        // Moving from an optional leaves it engaged, so without this reset a moved-from dialog
        // would come up at the next close.
        next_modal.reset();
    }
    // A quit that waited behind another dialog needs no question once nothing would be lost.
    if (const auto* question = modal ? std::get_if<Modal::UnsavedChanges>(&*modal) : nullptr;
        question && question->then.is_quit() && !has_unsaved_changes()) {
        // This destroys what question points at, so the call below builds a new Quit instead of
        // using question->then.
        modal.reset();
        run_pending(PendingAction::Quit{});
    }
}

}  // namespace vorlatine
