#pragma once
// The stored modal dialogs.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorlatine_app/dialogs/action.hpp"
#include "vorlatine_app/dialogs/export/dialog.hpp"
#include "vorlatine_app/dialogs/shortcuts.hpp"
#include "vorlatine_app/dialogs/work.hpp"

namespace vorlatine {

class UiContext;

struct NewDocumentModal {
    std::uint32_t columns = default_canvas_width;  // the sizes being edited
    std::uint32_t rows = default_canvas_height;
};
struct UnsavedChangesModal {
    std::string name;  // the document name
    PendingAction then;
};
struct MessageModal {
    std::string text;
};
// Offered at start when earlier runs left backups, and again, saying why, when one of them could not be recovered.
struct RecoveryModal {
    std::vector<Path> backups;  // in the order the runs started: the last is the most recent
    // The backups this offer found unreadable (they cannot be read or parsed): not tried again, but discarded
    // with the others. A backup that failed otherwise stays among `backups`.
    std::vector<Path> unreadable{};
    std::optional<std::string> failure{};  // why the last recovery failed
};
// Every command's row, in table order, as the editor's bindings stand.
struct ShortcutsModal {
    std::vector<ShortcutRow> commands;
};

struct Modal : std::variant<NewDocumentModal, ExportDialog, UnsavedChangesModal, MessageModal, RecoveryModal,
                            ShortcutsModal, WorkModal> {
    using variant::variant;
    using NewDocument = NewDocumentModal;
    using Export = ExportDialog;
    using UnsavedChanges = UnsavedChangesModal;
    using Message = MessageModal;
    using Recovery = RecoveryModal;
    using Shortcuts = ShortcutsModal;
    using Work = WorkModal;

    // Draws the variant's body in the current frame of the dialog layer and,
    // when the user decided, writes the answer into `result`.
    void show(UiContext& ui, std::optional<AppAction>& result);
};

}  // namespace vorlatine
