// Starting and restarting the conversion of an outline font with the window's settings.
#include <utility>

#include "vorlatine_app/dialogs/fonts/window.hpp"

namespace vorlatine {

void FontsWindow::set_conversion_source(std::string font_name, Shared<std::vector<std::uint8_t>> bytes,
                                        JobSpawner& spawner) {
    source = std::move(bytes);
    candidate.reset();
    name = std::move(font_name);
    start_conversion(spawner);
}

void FontsWindow::start_conversion(JobSpawner& spawner) {
    if (!source) return;
    message.reset();
    candidate.reset();
    // Edits of the fields from now on do not reach the conversion that starts here.
    pending_settings = settings;
    stop_jobs();
    auto task = FontImportJob::create(*source, settings);
    if (!task) {
        message = task.error().message();
        return;
    }
    auto job = spawn_job(std::move(*task), spawner);
    if (!job) {
        message = job_start_failure_text(JobKind::FontConversion, job.error());
        return;
    }
    conversion.emplace(std::move(*job));
}

}  // namespace vorlatine
