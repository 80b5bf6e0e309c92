#pragma once
// The one application record: the open document with its session, the state
// the workspace and the dialogs keep between frames, the preferences saver,
// the two modal slots and the file dialogs. The window shell owns it and calls
// shell_update once a frame on the interface thread.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_app/dialogs/fonts/window.hpp"
#include "vorlatine_app/dialogs/modal.hpp"
#include "vorlatine_app/dialogs/new_glyph.hpp"
#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_app/editor/document.hpp"
#include "vorlatine_app/editor/preferences.hpp"
#include "vorlatine_app/editor/workspace.hpp"
#include "vorlatine_app/files/export_settings.hpp"
#include "vorlatine_app/files/file_dialogs.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_app/ui/id_memory.hpp"

namespace vorlatine {

class FrameContext;
struct InterfaceFonts;
template <class Task>
class Job;
enum class JobKind;
class JobSpawner;
struct KeyEvent;
class TextureStore;
class UiContext;
struct WindowState;

// Work per frame of a job stepped on the interface thread (about 512 KiB of project text).
inline constexpr std::uint64_t default_inline_budget = 1 << 20;

class Editor final {
public:
    EditorDocument document;
    Workspace workspace;
    NewGlyphWindow new_glyph;
    FontsWindow fonts;
    PreferencesSaver preferences;
    // The Work modal's jobs run stepwise on the interface thread, for a host
    // without threads; this program runs them on workers.
    bool inline_jobs = false;
    std::uint64_t inline_budget = default_inline_budget;
    // How long each step of opening a project works, the first on the interface thread included.
    std::chrono::nanoseconds project_step_time = vorlatine::project_step_time;
    std::optional<Modal> modal;       // the dialog shown now
    std::optional<Modal> next_modal;  // one dialog waiting until the shown one closes
    std::string last_title;           // the title last sent to the window
    ExportSettings export_settings;
    std::unique_ptr<FileDialogs> file_dialogs;
    JobSpawner* job_spawner = nullptr;  // the worker threads' spawner unless a test lends another
    bool quit_confirmed = false;
    // What the window shell lends for drawing (set by create_editor), and the
    // interface's per-identifier memory.
    TextureStore* textures = nullptr;
    const InterfaceFonts* interface_fonts = nullptr;
    IdMemory ui_memory;
    std::optional<Autosave> autosave;
    std::optional<std::string> autosave_error;

    // An 80 x 25 document in the first built-in font with the default palette,
    // counting as saved.
    static Editor create(std::unique_ptr<FileDialogs> dialogs = std::make_unique<DesktopFileDialogs>());
    // Puts the loaded preferences in place; a preferences file makes changes be written there.
    void with_preferences(const Preferences& loaded, const std::optional<std::filesystem::path>& preferences_file);
    void apply_preferences(const Preferences& loaded, std::shared_ptr<PreferencesStore> store);
    // Replaces the open document; the user's tool settings carry over.
    void install_session(EditorDocument replacement);

    // The open file's stem, or "Untitled".
    std::string document_name() const;
    // The document name with " *" while the document differs from its saved state.
    std::string title_name() const;
    // As the title's mark, and also while a floating selection waits.
    bool has_unsaved_changes() const;

    // The window shell's per-frame entry: the frame drawn with the lent
    // textures and fonts.
    void shell_update(FrameContext& frame);
    // The whole frame: title, close request, autosave, keyboard and clipboard,
    // the main window, the Fonts and New glyph windows, the dialog layer and
    // the preferences, in that order.
    void update(UiContext& ui);
    // No modal, window or text field has the keyboard: the page's keys (shortcuts, Escape) are the editor's.
    bool keyboard_for_page(const UiContext& ui) const;
    // The preferences as the editor and the window stand now.
    Preferences current_preferences(const WindowState& window) const;
    // Writes the document font to a file chosen in the save dialog.
    void save_document_font();

    // ---- Commands (commands.cpp) ----
    void run_command(Command command);
    // Where Paste puts the clipboard: the hovered cell, else the selection's corner, else (0, 0).
    std::pair<std::int32_t, std::int32_t> paste_position() const;

    // ---- Modals and actions (editor/actions.cpp) ----
    // Opens a dialog in the primary slot, dropping (and so cancelling) the one there.
    void open_modal(Modal opened);
    // A Message in the primary slot when it is empty, else in the secondary slot.
    void show_message(std::string text);
    void run_action(AppAction action);
    void run_pending(PendingAction pending);
    // Runs the continuation at once when nothing would be lost, else asks first.
    void confirm_then(PendingAction pending);
    // The primary dialog handed back an action: it closes, the action runs, and
    // then the waiting dialog moves up when the slot is still empty.
    void close_modal(AppAction action);

    // ---- Files (editor/save.cpp, open.cpp, export.cpp, project_open.cpp) ----
    // Ends a glyph stroke, stamps a floating selection, commits a palette edit.
    void settle();
    void settle_without_stamping();
    // True when the document was written now.
    bool save(bool save_as);
    std::expected<void, std::string> save_to_path(const std::filesystem::path& path);
    // Opens the file in steps (the first at once, the rest in the Work modal);
    // an error reading it names the file in a message.
    void open_project_path(const std::filesystem::path& path);
    // The file named on the command line, opened as open_project_path does, so
    // the window shows at once; its folder is remembered once it opened.
    void open_startup_file(const std::filesystem::path& path);
    void export_file(ExportRequest request);
    std::expected<void, std::string> write_export_file(const std::filesystem::path& path,
                                                       std::span<const std::uint8_t> bytes);
    std::expected<void, std::string> check_not_project(const std::filesystem::path& path) const;
    // Whether the path is the open project's file: both resolve to the same
    // canonical path (one that cannot be resolved is another file).
    bool is_open_project_file(const std::filesystem::path& path) const;
    void start_png_export(std::uint32_t scale, std::filesystem::path target);
    // Project text already in memory, opened in steps as a file is.
    void start_project_open(std::string label, std::string bytes, std::filesystem::path path);
    void start_project_load(std::string label, ProjectFileLoad load, std::filesystem::path path);

    // ---- Autosave and recovery (editor/recovery.cpp) ----
    // At start, once the recovery folder is known: takes this run's slot and
    // offers the backups that earlier runs left.
    void offer_recovery(const std::filesystem::path& folder);
    // Installs the backup as unsaved work; it becomes this run's backup. A backup that cannot be recovered is
    // offered again, with the earlier backups still there and the reason, to be discarded or kept for later.
    void recover_backup(const AppAction::RecoverBackup& request);
    void discard_backups(const std::vector<std::filesystem::path>& paths);

private:
    Editor() = default;

    // The task as the Work modal's job: stepped on this thread when jobs are inline, else on a worker; none
    // when no worker could start, which a message then says (naming the label when there is one).
    // Defined in editor/start_job.hpp.
    template <class Task>
    std::optional<Job<Task>> start_job(Task task, JobKind kind, std::string_view label = {});

    // ---- The frame's steps (update.cpp) ----
    void send_title(FrameContext& frame);
    void handle_close_request(FrameContext& frame);
    void run_autosave(FrameContext& frame);
    // The Fonts window's frame and the file dialog it asks for.
    void run_fonts_window(UiContext& ui);

    // ---- Keyboard routing (editor/keyboard.cpp) ----
    void handle_keyboard(UiContext& ui);
    void handle_key(const KeyEvent& key);
    bool typing() const;
    bool escape_guarded() const;
};

}  // namespace vorlatine
