// Exporting the current frame or the animation to a file, never over a project.
#include <fmt/format.h>

#include <system_error>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/editor/start_job.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/shell/overloaded.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

// Each kind of request asks for a path with its own dialog and extension, and an empty answer ends
// the export without a message. The bytes of a GIF or text are already complete and are written
// here in one go. A PNG has yet to be rendered, so it goes on to start_png_export.
void Editor::export_file(ExportRequest request) {
    const std::string name = document_name();
    FileDialogs& dialogs = *file_dialogs;
    auto ask = [&](SaveDialog dialog, std::string_view extension) { return choose_save_path(dialog, name, extension); };
    auto write = [&](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
        if (auto written = write_export_file(path, bytes); !written) show_message(std::move(written.error()));
    };
    std::visit(Overloaded{
                   [&](ExportRequest::Png& png) {
                       auto path = ask([&](const std::string& n) { return dialogs.save_png(n); }, "png");
                       if (!path) return;
                       // The PNG branch does not pass through write_export_file, which makes this
                       // check for the other two. It has to happen here, before the session is
                       // settled and a job is started for a target that is refused.
                       if (auto allowed = check_not_project(*path); !allowed) {
                           show_message(std::move(allowed.error()));
                           return;
                       }
                       start_png_export(png.scale, std::move(*path));
                   },
                   [&](ExportRequest::Gif& gif) {
                       auto path = ask([&](const std::string& n) { return dialogs.save_gif(n); }, "gif");
                       if (path) write(*path, *gif.bytes);
                   },
                   [&](ExportRequest::Text& text) {
                       auto path = ask([&](const std::string& n) { return dialogs.save_text(n); }, "txt");
                       if (path)
                           write(*path, std::span(reinterpret_cast<const std::uint8_t*>(text.text->data()),
                                                  text.text->size()));
                   },
               },
               static_cast<ExportRequest::variant&>(request));
}

std::expected<void, std::string> Editor::write_export_file(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> bytes) {
    // Checked before the write, so a refused file keeps its bytes.
    if (auto allowed = check_not_project(path); !allowed) return allowed;
    if (auto written = write_file_atomic(path, bytes); !written)
        return std::unexpected(fmt::format("{}: {}", display_path(path), written.error().message()));
    return {};
}

std::expected<void, std::string> Editor::check_not_project(const std::filesystem::path& path) const {
    auto refuse = [&] { return std::unexpected(fmt::format("{}: {}", display_path(path), project_refusal)); };
    // The second test catches the open project under another spelling of its path, for example
    // through a symbolic link or a ".." part.
    if (is_project_path(path) || is_open_project_file(path)) return refuse();
    return {};
}

bool Editor::is_open_project_file(const std::filesystem::path& path) const {
    if (!document.path) return false;
    // Only files that both exist can be the same; a new file is never the project.
    std::error_code project_error;
    std::error_code target_error;
    // canonical resolves links and relative parts, and fails for a file that does not exist. The
    // overloads with an error code report that failure instead of throwing, and either failure
    // makes the answer false.
    const std::filesystem::path project = std::filesystem::canonical(*document.path, project_error);
    const std::filesystem::path target = std::filesystem::canonical(path, target_error);
    return !project_error && !target_error && project == target;
}

void Editor::start_png_export(std::uint32_t scale, std::filesystem::path target) {
    // The image shows a floating selection stamped in place.
    settle();
    const Session& session = document.session;
    // The snapshot is taken after settle, so the stamped selection is in it. Frame and scale are
    // handed over now as well, so the job does not have to ask the session for them later.
    auto created = PngExportJob::create(Shared<Document>(session.snapshot_document()), session.current_frame, scale);
    if (!created) {
        show_message(created.error().message());
        return;
    }
    auto job = start_job(std::move(*created), JobKind::PngExport);
    if (!job) return;
    // The modal takes over both the target path and the job; nothing of the export stays behind in
    // this method.
    open_modal(Modal::Work{PngExportWork{std::move(target), std::move(*job)}});
}

}  // namespace vorlatine
