// The program's entry: the heap's reuse of freed memory, the crash-test variables, the preferences, the file
// named on the command line, the window, and the failure report of a run that
// did not end normally or ended by a fatal signal.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "vorlatine_app/failure.hpp"
#include "vorlatine_app/files/application_folder.hpp"
#include "vorlatine_app/platform/desktop.hpp"
#include "vorlatine_app/platform/heap_reuse.hpp"
#include "vorlatine_app/startup.hpp"

namespace {

// Where a lost display's or window's report goes: Xlib calls the handlers from deep inside a drawing or event
// call, so they read what they need from here and end the process themselves, once the editor has kept its work.
std::optional<std::filesystem::path> display_lost_report_path;
std::shared_ptr<bool> display_lost_editor_created;

void report_lost_display(const vorlatine::WindowError& error) {
    using namespace vorlatine;
    const std::expected<void, WindowError> result = std::unexpected(error);
    // No message box, as after the shell's own report of either loss (report_box_after); SDL's box would also fork
    // a child here, inside Xlib's handler, which can hang on a lock that another thread held at the fork.
    if (auto report = run_failure_report(&result, nullptr, *display_lost_editor_created)) {
        deliver_failure_report(*report, display_lost_report_path, ReportBox::None);
    }
    leave_process(1);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorlatine;
    keep_freed_memory_for_reuse();
    const CrashTest crash_test = crash_test_from_environment();
    const auto report_path = test_report_path_from_environment();
    install_fatal_error_hook();
    install_fatal_signal_report(report_path);
    const auto editor_created = std::make_shared<bool>(false);
    display_lost_report_path = report_path;
    display_lost_editor_created = editor_created;
    set_display_lost_end(report_lost_display);
    auto preferences_file = preferences_path();
    Preferences preferences = preferences_file ? load_preferences(*preferences_file) : Preferences{};
    const WindowOptions options = startup_window_options(preferences, crash_test);
    StartupArgs args{std::move(preferences), std::move(preferences_file), startup_file_from_arguments(argc, argv),
                     editor_created, crash_test};
    ReportBox box = ReportBox::Shown;
    const auto report = run_guarded(
        [&] {
            auto result = run_window(options, [&](CreationContext& creation) {
                return std::expected<std::unique_ptr<App>, std::string>(create_editor(std::move(args), creation));
            });
            box = report_box_after(result);
            return result;
        },
        *editor_created);
    if (report) deliver_failure_report(*report, report_path, box);
    leave_process(report ? 1 : 0);
}
