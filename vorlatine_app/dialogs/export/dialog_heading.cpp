// The export dialog's heading and, until its previews and format choice are drawn, a body of the heading and
// Close alone, so that the Export command never opens an empty window.
#include "vorlatine_app/dialogs/export/dialog.hpp"
#include "vorlatine_app/ui/form.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"

namespace vorlatine {

std::string_view export_heading(ExportFormat format) {
    switch (format) {
        case ExportFormat::Png:
            return "Export PNG";
        case ExportFormat::Gif:
            return "Export GIF";
        case ExportFormat::Txt:
            return "Export text";
    }
    return "Export PNG";
}

std::optional<AppAction> ExportDialog::show(UiContext& ui) {
    heading(ui, export_heading(format));
    if (button_row(ui, {"Close"})) return AppAction::Dismiss{};
    return std::nullopt;
}

}  // namespace vorlatine
