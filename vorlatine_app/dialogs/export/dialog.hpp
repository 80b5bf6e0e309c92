#pragma once
// The Export modal's state: its own snapshot of the document, the previews of
// the frame made when it opens, and the scale and format being chosen.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/dialogs/action.hpp"
#include "vorlatine_app/dialogs/export/gif_export_state.hpp"
#include "vorlatine_app/dialogs/export/text_preview.hpp"
#include "vorlatine_app/files/export_format.hpp"
#include "vorlatine_app/files/export_settings.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::uint32_t png_preview_width = 320;
inline constexpr std::uint32_t png_preview_height = 200;

// "Export PNG", "Export GIF", "Export text".
std::string_view export_heading(ExportFormat format);

struct ExportDialog {
    std::optional<RenderedImage> thumbnail;  // the frame fitted into 320 x 200, until uploaded
    std::expected<TextPreview, std::string> text_preview;
    GifExportState gif;
    std::uint32_t width = 0;  // image pixels at scale 1
    std::uint32_t height = 0;
    std::uint32_t scale = 4;
    ExportFormat format = ExportFormat::Png;

    static ExportDialog create(const Document& document, std::size_t frame, const ExportSettings& settings);

    // One frame of the dialog in the dialog layer: the export chosen, Dismiss, or none while it stays open.
    std::optional<AppAction> show(UiContext& ui);

    // What the editor keeps of the dialog between openings.
    ExportSettings settings() const { return {scale, format, gif.loop_gif}; }
};

}  // namespace vorlatine
