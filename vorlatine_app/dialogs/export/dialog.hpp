#pragma once
// The Export modal's state: its own snapshot of the document, the previews of
// the frame made when it opens, and the scale and format being chosen. The GIF
// work is held behind a pointer so that the modal vocabulary does not carry
// the GIF pipeline's headers.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/dialogs/action.hpp"
#include "vorlatine_app/dialogs/export/png_preview.hpp"
#include "vorlatine_app/dialogs/export/text_preview.hpp"
#include "vorlatine_app/files/export_format.hpp"
#include "vorlatine_app/files/export_settings.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_render/rendered_image.hpp"

namespace vorlatine {

struct GifExportState;
class JobSpawner;
class TextureStore;
class UiContext;

inline constexpr std::uint32_t max_export_scale = 64;
// The largest PNG, in pixels.
inline constexpr std::uint64_t max_png_export_pixels = 0x4000000;

struct ExportDialog {
    std::optional<PngPreviewTexture> png_texture;
    std::optional<RenderedImage> thumbnail;  // the frame fitted into 320 x 200, until uploaded
    std::expected<TextPreview, std::string> text_preview;
    std::unique_ptr<GifExportState> gif;  // never null
    std::uint32_t width = 0;              // image pixels at scale 1
    std::uint32_t height = 0;
    std::uint32_t scale = 4;
    ExportFormat format = ExportFormat::Png;

    ExportDialog();
    ExportDialog(ExportDialog&&) noexcept;
    ExportDialog& operator=(ExportDialog&&) noexcept;
    ~ExportDialog();

    static ExportDialog create(const Document& document, std::size_t frame, const ExportSettings& settings);

    // One frame of the dialog: its action, none while it stays open.
    std::optional<AppAction> show(UiContext& ui);

    // Where the GIF preparations start their worker threads.
    void set_job_spawner(JobSpawner& spawner);

    // Before the dialog is dropped: its textures go with it.
    void release_textures(TextureStore& textures);

    // What the editor keeps of the dialog between openings.
    ExportSettings settings() const;
};

// Whether a PNG of that size at that scale is small enough to export.
bool png_export_fits(std::uint32_t width, std::uint32_t height, std::uint32_t scale);

// The row of "PNG", "GIF" and "TXT"; leaving the Gif format stops its work.
void show_export_format_choice(UiContext& ui, ExportFormat& format, GifExportState& gif);

// "Export" (when enabled) and "Cancel".
std::optional<AppAction> show_export_buttons(UiContext& ui, bool enabled, ExportFormat format, std::uint32_t scale,
                                             const GifExportState& gif,
                                             const std::expected<TextPreview, std::string>& text_preview);

}  // namespace vorlatine
