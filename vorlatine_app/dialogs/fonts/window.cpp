/*
 * Runs the Fonts window frame by frame. Opening makes the document's font the candidate; each
 * update then takes what the jobs have finished, draws the body, which may set a request or ask to
 * close, and stops the jobs once the window closes. Both jobs deliver into the same candidate and
 * message.
 */
#include "vorlatine_app/dialogs/fonts/window.hpp"

#include <cmath>
#include <string_view>

#include "vorlatine_app/dialogs/fonts/layout.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// The frame's auto-sized content settles over a frame; a scroll bar that shows and hides can make it differ by
// a fraction of a point every frame, which must not keep the window redrawing.
inline constexpr float content_size_tolerance = 0.5f;

// Measured per axis: a width going from 300 to 300.4 has not moved, 300 to 300.5 has. The negated
// form also makes a NaN size count as moved.
bool content_size_moved(std::pair<float, float> last, Vec2 now) {
    return !(std::fabs(now.x - last.first) < content_size_tolerance &&
             std::fabs(now.y - last.second) < content_size_tolerance);
}

}  // namespace

void FontsWindow::open_on_document_font(const Shared<Font>& document_font,
                                        const std::optional<std::filesystem::path>& library_folder) {
    open = true;
    candidate = document_font;
    name = document_font_name;
    builtin = builtin_fonts();
    message.reset();
    source.reset();
    // A job left running would replace the document's font when it delivers.
    stop_jobs();
    load_library(library_folder);
}

void FontsWindow::poll_jobs(RepaintScheduler& repaint) {
    if (font_read) {
        auto poll = poll_job(font_read->job, repaint);
        using Poll = decltype(poll);
        if (poll.kind == Poll::Done) {
            // The name changes only together with the font; a failed or lost read leaves the
            // earlier candidate and its name in place.
            name = std::move(font_read->name);
            candidate = std::move(*poll.result);
            message.reset();
        } else if (poll.kind == Poll::Failed) {
            message = poll.error->display();
        } else if (poll.kind == Poll::Ended) {
            message = font_read_lost_text;
        }
        if (poll.kind != Poll::Pending) font_read.reset();
    }
    if (conversion) {
        auto poll = poll_job(*conversion, repaint);
        using Poll = decltype(poll);
        if (poll.kind == Poll::Done) {
            candidate = std::move(*poll.result);
            // These are the settings the conversion started with; `settings` can have been edited
            // since.
            preview_settings = pending_settings;
            pending_settings.reset();
            message.reset();
        } else if (poll.kind == Poll::Failed) {
            // Unlike a failed read, a failed conversion leaves no candidate at all.
            candidate.reset();
            message = poll.error->message();
        } else if (poll.kind == Poll::Ended) {
            candidate.reset();
            message = conversion_lost_text;
        }
        if (poll.kind != Poll::Pending) conversion.reset();
    }
}

FontsWindowRequest FontsWindow::update(UiContext& ui, const FontsWindowBody& body) {
    if (!open) return FontsWindowRequest::None;
    poll_jobs(ui.frame());
    // Done before the body draws, so that each built-in font has an atlas at its own index;
    // atlases already there are kept.
    builtin_atlases.resize(builtin.size());

    FontsWindowRequest request = FontsWindowRequest::None;
    bool close = false;
    Vec2 drawn;
    const bool dismissed = modal_layer(
        ui, "fonts", [&] { body(request, close); }, &drawn);
    // The stored size is replaced only on a real move, so slow drift adds up against it until it
    // reaches the tolerance.
    if (content_size_moved(content_size, drawn)) {
        content_size = {drawn.x, drawn.y};
        ui.request_repaint();
    }
    if (close || dismissed) {
        open = false;
        stop_jobs();
    }
    // A request made in the frame that closes the window is still returned.
    return request;
}
bool is_outline_font_path(const std::filesystem::path& path) {
    // The last component that names something: trailing separators and "." are passed over.
    std::optional<std::filesystem::path> last;
    // "fonts/a.TTF/." gives "fonts", "a.TTF" and ".", so `last` ends as "a.TTF".
    for (const std::filesystem::path& part : path) {
        if (part.empty() || part == ".") continue;
        last = part;
    }
    if (!last || last->has_root_directory() || last->has_root_name() || *last == "..") return false;
    const std::string& name = last->native();
    const std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden file's name, so ".ttf" has no extension.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    if (extension.size() != 3 || !is_valid_utf8(extension)) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string folded;
    for (char c : extension) folded += lower(c);
    return folded == "ttf" || folded == "otf";
}

}  // namespace vorlatine
