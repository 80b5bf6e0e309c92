// The program's entry: the crash-test variables, the preferences, the file
// named on the command line, the window, and the failure report of a run that
// did not end normally.
#include <memory>
#include <utility>

#include "vorlatine_app/failure.hpp"
#include "vorlatine_app/files/application_folder.hpp"
#include "vorlatine_app/platform/desktop.hpp"
#include "vorlatine_app/startup.hpp"

int main(int argc, char** argv) {
    using namespace vorlatine;
    const CrashTest crash_test = crash_test_from_environment();
    const auto report_path = test_report_path_from_environment();
    install_fatal_error_hook();
    const auto editor_created = std::make_shared<bool>(false);
    auto preferences_file = preferences_path();
    Preferences preferences = preferences_file ? load_preferences(*preferences_file) : Preferences{};
    const WindowOptions options = startup_window_options(preferences, crash_test);
    StartupArgs args{std::move(preferences), std::move(preferences_file), startup_file_from_arguments(argc, argv),
                     editor_created, crash_test};
    const auto report = run_guarded(
        [&] {
            return run_window(options, [&](CreationContext& creation) {
                return std::expected<std::unique_ptr<App>, std::string>(create_editor(std::move(args), creation));
            });
        },
        *editor_created);
    if (report) deliver_failure_report(*report, report_path);
    leave_process(report ? 1 : 0);
}
