#pragma once
// What a closed dialog hands back to the editor (among it what the Export
// modal asks for), and the continuations that wait behind the unsaved-changes
// question.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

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
    std::uint32_t columns = default_canvas_width;
    std::uint32_t rows = default_canvas_height;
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
    // The offer's backups found unreadable, set aside again, and this one beside them if it is unreadable too.
    std::vector<Path> unreadable{};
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

struct AppAction : std::variant<DismissAction, NewDocumentAction, PngExportRequest, GifExportRequest, TextExportRequest,
                                SaveThenAction, DiscardThenAction, RecoverBackupAction, DiscardBackupsAction,
                                WriteFileAction, ShowMessageAction, OpenLoadedAction> {
    using variant::variant;
    using Dismiss = DismissAction;
    using NewDocument = NewDocumentAction;
    // The Export modal's request, carried out as it was asked.
    using ExportPng = PngExportRequest;
    using ExportGif = GifExportRequest;
    using ExportText = TextExportRequest;
    using SaveThen = SaveThenAction;
    using DiscardThen = DiscardThenAction;
    using RecoverBackup = RecoverBackupAction;
    using DiscardBackups = DiscardBackupsAction;
    using WriteFile = WriteFileAction;
    using ShowMessage = ShowMessageAction;
    using OpenLoaded = OpenLoadedAction;
};

}  // namespace vorlatine
