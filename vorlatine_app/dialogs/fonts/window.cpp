#include "vorlatine_app/dialogs/fonts/window.hpp"

#include <string_view>

#include "vorlatine_app/dialogs/fonts/layout.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

FontsWindowRequest FontsWindow::update(UiContext& ui, Session& session, bool& fit_requested) {
    if (!open) return FontsWindowRequest::None;
    builtin_atlases.resize(builtin.size());
    FontsWindowRequest request = FontsWindowRequest::None;
    bool close = false;
    Vec2 size;
    const bool dismissed =
        modal_layer(ui, "fonts", [&] { size = show_fonts_window(ui, *this, request, session, fit_requested, close); });
    if (std::pair(size.x, size.y) != content_size) {
        content_size = {size.x, size.y};
        ui.request_repaint();
    }
    if (close || dismissed) {
        open = false;
        stop_jobs();
    }
    return request;
}

bool is_outline_font_path(const std::filesystem::path& path) {
    // The last component that names something: trailing separators and "." are passed over.
    std::optional<std::filesystem::path> last;
    for (const std::filesystem::path& part : path) {
        if (part.empty() || part == ".") continue;
        last = part;
    }
    if (!last || last->has_root_directory() || last->has_root_name() || *last == "..") return false;
    const std::string& name = last->native();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    if (extension.size() != 3 || !is_valid_utf8(extension)) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string folded;
    for (char c : extension) folded += lower(c);
    return folded == "ttf" || folded == "otf";
}

}  // namespace vorlatine
