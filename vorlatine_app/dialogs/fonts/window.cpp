#include "vorlatine_app/dialogs/fonts/window.hpp"

#include <imgui.h>

#include <string_view>

#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/widgets.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

FontsWindowRequest FontsWindow::update(UiContext& ui, Editor&) {
    if (!open) return FontsWindowRequest::None;
    FontsWindowRequest request = FontsWindowRequest::None;
    bool cancel = false;
    const bool close = modal_layer(ui, "fonts", [&] {
        heading(ui, "Fonts");
        if (message) ImGui::TextUnformatted(message->c_str());
        if (button(ui, "Export .vorlafont\u2026")) request = FontsWindowRequest::SaveFontFile;
        cancel = button(ui, "Cancel");
    });
    if (cancel || close) open = false;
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
