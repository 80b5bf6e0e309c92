/*
 * Turns each kind of file question into a request for the native dialog. The public methods just
 * pick a filter and hand over to open or save. Both start from prepare, call native_ and pass the
 * answer through run, which updates last_folder_ so that the next request starts there.
 */
#include "vorlatine_app/files/file_dialogs.hpp"

#include <fmt/format.h>

namespace vorlatine {

namespace {

FileFilter project_filter() { return {"Vorlatine project", {"vorlatine"}}; }

}  // namespace

NativeDialogRequest DesktopFileDialogs::prepare() const {
    NativeDialogRequest request;
    // An empty path, which set_last_folder can store, leaves start_folder unset.
    if (last_folder_ && !last_folder_->empty()) request.start_folder = last_folder_;
    return request;
}

std::optional<Path> DesktopFileDialogs::run(std::optional<Path> chosen) {
    if (chosen) {
        Path parent = chosen->parent_path();
        // A bare file name has no parent; the folder remembered earlier then stays, as it does
        // after a cancel.
        if (!parent.empty()) last_folder_ = std::move(parent);
    }
    return chosen;
}

std::optional<Path> DesktopFileDialogs::open(FileFilter filter) {
    NativeDialogRequest request = prepare();
    request.filter = std::move(filter);
    return run(native_(request));
}

std::optional<Path> DesktopFileDialogs::save(const std::string& name, FileFilter filter) {
    NativeDialogRequest request = prepare();
    request.save = true;
    // Must come before the filter is moved from below, and needs at least one extension. The first
    // one is used: "cat" with the project filter is proposed as "cat.vorlatine".
    request.proposed_name = fmt::format("{}.{}", name, filter.extensions.front());
    request.filter = std::move(filter);
    return run(native_(request));
}

std::optional<Path> DesktopFileDialogs::open_project() { return open(project_filter()); }
std::optional<Path> DesktopFileDialogs::save_project(const std::string& name) { return save(name, project_filter()); }
std::optional<Path> DesktopFileDialogs::save_png(const std::string& name) { return save(name, {"PNG image", {"png"}}); }
std::optional<Path> DesktopFileDialogs::save_gif(const std::string& name) {
    return save(name, {"GIF animation", {"gif"}});
}
std::optional<Path> DesktopFileDialogs::save_text(const std::string& name) {
    return save(name, {"Plain text", {"txt"}});
}
std::optional<Path> DesktopFileDialogs::open_font() { return open({"Font", {"vorlafont", "ttf", "otf"}}); }
std::optional<Path> DesktopFileDialogs::save_font(const std::string& name) {
    return save(name, {"Vorlatine font", {"vorlafont"}});
}

}  // namespace vorlatine
