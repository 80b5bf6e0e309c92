#pragma once
// The stored modal dialogs, the actions a closed dialog hands back, the
// continuations that wait behind the unsaved-changes question, and what the
// Export modal asks for.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorlatine_app/dialogs/export/dialog.hpp"
#include "vorlatine_app/dialogs/work.hpp"
#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/shared.hpp"

namespace vorlatine {

using Path = std::filesystem::path;
using SharedBytes = Shared<std::vector<std::uint8_t>>;
using SharedText = Shared<std::string>;

// ---- What runs after the unsaved-changes question ----

struct PendingNew {
    bool operator==(const PendingNew&) const = default;
};
struct PendingOpen {
    bool operator==(const PendingOpen&) const = default;
};
struct PendingOpenPath {
    Path path;
    bool operator==(const PendingOpenPath&) const = default;
};
struct PendingQuit {
    bool operator==(const PendingQuit&) const = default;
};

struct PendingAction : std::variant<PendingNew, PendingOpen, PendingOpenPath, PendingQuit> {
    using variant::variant;
    using New = PendingNew;
    using Open = PendingOpen;
    using OpenPath = PendingOpenPath;
    using Quit = PendingQuit;
    bool is_quit() const { return std::holds_alternative<PendingQuit>(*this); }
};

// ---- What the Export modal asks for ----

struct PngExportRequest {
    std::uint32_t scale = 1;
};
struct GifExportRequest {
    SharedBytes bytes;  // the finished file, shared with the dialog's preview
};
struct TextExportRequest {
    SharedText text;
};

struct ExportRequest : std::variant<PngExportRequest, GifExportRequest, TextExportRequest> {
    using variant::variant;
    using Png = PngExportRequest;
    using Gif = GifExportRequest;
    using Text = TextExportRequest;
};

// ---- What a closed dialog hands back ----

struct DismissAction {};
struct NewDocumentAction {
    std::uint32_t columns = 80;
    std::uint32_t rows = 25;
};
struct ExportPngAction {
    std::uint32_t scale = 1;
};
struct ExportGifAction {
    SharedBytes bytes;
};
struct ExportTextAction {
    SharedText text;
};
struct SaveThenAction {
    PendingAction then;
};
struct DiscardThenAction {
    PendingAction then;
};
// The most recent earlier backup, recovered as unsaved work.
struct RecoverBackupAction {
    Path path;
};
struct DiscardBackupsAction {
    std::vector<Path> paths;
};
struct WriteFileAction {
    Path target;
    SharedBytes bytes;
};
struct ShowMessageAction {
    std::string text;
};
struct OpenLoadedAction {
    Path path;
    Document document;
};

struct AppAction : std::variant<DismissAction, NewDocumentAction, ExportPngAction, ExportGifAction, ExportTextAction,
                                SaveThenAction, DiscardThenAction, RecoverBackupAction, DiscardBackupsAction,
                                WriteFileAction, ShowMessageAction, OpenLoadedAction> {
    using variant::variant;
    using Dismiss = DismissAction;
    using NewDocument = NewDocumentAction;
    using ExportPng = ExportPngAction;
    using ExportGif = ExportGifAction;
    using ExportText = ExportTextAction;
    using SaveThen = SaveThenAction;
    using DiscardThen = DiscardThenAction;
    using RecoverBackup = RecoverBackupAction;
    using DiscardBackups = DiscardBackupsAction;
    using WriteFile = WriteFileAction;
    using ShowMessage = ShowMessageAction;
    using OpenLoaded = OpenLoadedAction;
};

// ---- The stored dialogs ----

inline constexpr std::uint32_t new_document_columns = 80;
inline constexpr std::uint32_t new_document_rows = 25;

struct NewDocumentModal {
    std::uint32_t columns = new_document_columns;  // the sizes being edited
    std::uint32_t rows = new_document_rows;
};
struct UnsavedChangesModal {
    std::string name;  // the document name
    PendingAction then;
};
struct MessageModal {
    std::string text;
};
// Offered at start when earlier runs left backups.
struct RecoveryModal {
    std::vector<Path> backups;  // in the order the runs started: the last is the most recent
};
struct ShortcutsModal {};
// Blocks the window while its job runs.
struct WorkModal : std::variant<ProjectOpenWork, PngExportWork> {
    using variant::variant;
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
};

// Polls or steps the Work modal's job once: the action it ends with, or none
// while it runs (a new frame is then asked for).
std::optional<AppAction> advance_work(WorkModal& work, RepaintScheduler& repaint);

}  // namespace vorlatine
