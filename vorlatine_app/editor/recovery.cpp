// The editor's side of autosave: taking this run's slot at start, offering the
// backups of earlier runs, and recovering or discarding them.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/application_folder.hpp"

namespace vorlatine {

namespace {

std::string removal_failed(std::string_view error) { return fmt::format("Could not remove a backup: {}", error); }

}  // namespace

void Editor::offer_recovery(const std::filesystem::path& folder) {
    // Backups hold the user's work: the folders are made private before the
    // slot's lock creates them. A failure shows when the lock fails.
    (void)create_private_folder(folder);
    Autosave created = Autosave::create(folder);
    std::vector<std::filesystem::path> backups = created.earlier_backups();
    if (!backups.empty()) {
        Modal offer = Modal::Recovery{std::move(backups)};
        if (modal && std::holds_alternative<Modal::Work>(*modal)) {
            // A project still opening keeps the window and the offer waits for it, so that a backup
            // recovered is never replaced by the project once that has opened.
            next_modal.reset();
            next_modal.emplace(std::move(offer));
        } else {
            // The dialog shown now (such as the start-up file's error) waits behind the offer.
            if (modal) {
                next_modal.reset();
                next_modal = std::move(modal);
            }
            open_modal(std::move(offer));
        }
    }
    autosave = std::move(created);
}

void Editor::recover_backup(const AppAction::RecoverBackup& request) {
    if (!autosave) return;
    auto recovered = autosave->recover_backup(request.path);
    if (!recovered) {
        // Offered again as the files now stand, so that a backup that cannot be read is discarded from here
        // rather than met with the same failure at every start. Any other backup stays to be recovered: it may
        // hold the only copy of the work.
        std::vector<std::filesystem::path> unreadable = request.unreadable;
        if (recovered.error().unreadable) unreadable.push_back(request.path);
        std::vector<std::filesystem::path> left = autosave->earlier_backups();
        std::erase_if(left,
                      [&](const std::filesystem::path& path) { return std::ranges::count(unreadable, path) > 0; });
        open_modal(Modal::Recovery{std::move(left), std::move(unreadable), std::move(recovered.error().text)});
        return;
    }
    // Never saved in this form: the work counts as unsaved until the user saves it.
    install_session(EditorDocument{.saved_marker = std::nullopt,
                                   .crop_notice = std::nullopt,
                                   .session = std::move(recovered->session),
                                   .path = std::nullopt,
                                   .canvas_view = CanvasView{}});
    // The work is safe in this run's slot; the earlier file is offered again by a later start.
    if (recovered->deletion_error) show_message(removal_failed(*recovered->deletion_error));
}

void Editor::discard_backups(const std::vector<std::filesystem::path>& paths) {
    if (!autosave) return;
    if (auto discarded = autosave->discard_backups(paths); !discarded)
        show_message(removal_failed(discarded.error().message()));
}

}  // namespace vorlatine
