/*
 * Prepares a start of the program and wraps the editor as the application the shell runs. Before
 * the window opens, the command line gives a startup file and the preferences give the window
 * options; once the window exists, create_editor builds the editor and moves it into an EditorApp.
 * From then on the shell drives that object: an update each frame, and keep_work if the window or
 * display goes.
 */
#include "vorlatine_app/startup.hpp"

#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/application_folder.hpp"
#include "vorlatine_app/platform/fatal_signals.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/icon.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {

namespace {

constexpr std::uint32_t icon_size = 256;

// The reason keep_work reports when unsaved work exists but the editor has no autosave.
constexpr std::string_view no_backup_folder_text =
    "there is no application folder to keep a backup in (APPDATA, XDG_CONFIG_HOME and HOME are unset)";

class EditorApp final : public App {
public:
    EditorApp(Editor editor, CrashTest crash_test) : editor_(std::move(editor)), crash_test_(crash_test) {}

    void update(FrameContext& frame) override {
        if (crash_test_ == CrashTest::Frame) crash_test_frame();
        editor_.shell_update(frame);
        // Told after the editor's update, so that the note takes in what this frame changed.
        note_unsaved_work(editor_.has_unsaved_changes());
        crash_test_after_frame(crash_test_);
    }

    // Exceptions thrown while settling, checking or writing end here as NotKept with their
    // message, since the process is about to end and the caller needs an answer.
    KeptWork keep_work() override {
        try {
            // What the window showed last is what is kept: a stroke under way ends and a floating selection is
            // stamped, as before a save.
            editor_.settle();
            // Asked only after settling, so that a change made by ending the stroke or stamping
            // the selection counts as unsaved.
            if (!editor_.has_unsaved_changes()) {
                // As at a clean close: a backup from before the last save would be offered for work that is saved.
                if (editor_.autosave) editor_.autosave->remove_backup();
                return {};
            }
            if (!editor_.autosave) return {KeptWork::State::NotKept, {}, std::string(no_backup_folder_text)};
            auto backup = editor_.autosave->back_up_now(editor_.document.session);
            if (!backup) return {KeptWork::State::NotKept, {}, std::move(backup.error())};
            return {KeptWork::State::BackedUp, std::move(*backup), {}};
        } catch (...) {
            return {KeptWork::State::NotKept, {}, panic_message(std::current_exception())};
        }
    }

private:
    Editor editor_;
    CrashTest crash_test_;
};

}  // namespace

// With current folder /home/u, "art/a.png" gives /home/u/art/a.png, while "/tmp/a.png" stays as it
// is because joining an absolute path replaces the folder. If the current folder cannot be read,
// the argument comes back as given and may be relative.
std::optional<std::filesystem::path> startup_file_from_arguments(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr || *argv[1] == '\0') return std::nullopt;
    const std::filesystem::path argument(argv[1]);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return argument;
    return folder / argument;
}

WindowOptions startup_window_options(const Preferences& preferences, CrashTest crash_test) {
    WindowOptions options;
    options.title = "Vorlatine";
    options.icon = window_icon(icon_size);
    std::tie(options.inner_width, options.inner_height) = window_inner_size(preferences);
    options.min_width = min_window_width;
    options.min_height = min_window_height;
    options.maximized = preferences.window && preferences.window->maximized;
    options.hidden = crash_test != CrashTest::None;
    // The built-in fonts are read once, for the first document's font, and need nothing of the window.
    options.prepare = [] { builtin_fonts(); };
    return options;
}

std::unique_ptr<App> create_editor(StartupArgs args, const CreationContext& creation) {
    if (args.crash_test == CrashTest::Start) fatal_error("VORLATINE_TEST_CRASH=start");
    apply_theme(creation.gui);
    Editor editor = Editor::create();
    editor.textures = creation.textures;
    editor.interface_fonts = creation.fonts;
    editor.with_preferences(args.preferences, args.preferences_file);
    if (args.startup_file) editor.open_startup_file(*args.startup_file);
    if (const auto folder = recovery_folder()) editor.offer_recovery(*folder);
    if (editor.autosave) {
        editor.autosave->set_interval(args.autosave_interval);
        editor.autosave->wake = creation.wake;
    }
    // The flag is shared, so main's copy of the pointer sees it although args was moved in here.
    // An exception earlier in this function leaves it unset.
    if (args.editor_created) *args.editor_created = true;
    // The backup path must be read before the next line moves the editor away. Without autosave it
    // is empty.
    prepare_fatal_signal_report(true, editor.autosave ? editor.autosave->backup_path : std::filesystem::path());
    return std::make_unique<EditorApp>(std::move(editor), args.crash_test);
}

}  // namespace vorlatine
