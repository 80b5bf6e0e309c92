#include "vorlatine_app/dialogs/export/dialog.hpp"

#include <algorithm>
#include <utility>

#include "vorlatine_io/export.hpp"
#include "vorlatine_io/export_text.hpp"
#include "vorlatine_render/thumbnail.hpp"

namespace vorlatine {

ExportDialog ExportDialog::create(const Document& document, std::size_t frame, const ExportSettings& settings) {
    auto exported = export_text(document, frame);
    ExportDialog dialog{
        .thumbnail = std::nullopt,
        .text_preview = exported ? std::expected<TextPreview, std::string>(TextPreview::create(std::move(*exported)))
                                 : std::unexpected(PngExportError{PngExportError::NoSuchFrame}.message()),
        .gif = {}};
    dialog.gif.document = Shared<Document>(document.clone());
    dialog.gif.loop_gif = settings.gif_loop;
    // A frame that cannot be drawn only removes the preview.
    if (auto thumbnail = render_thumbnail(document, frame, png_preview_width, png_preview_height))
        dialog.thumbnail = std::move(*thumbnail);
    std::uint32_t cell_width = document.font->cell_width;
    std::uint32_t cell_height = document.font->cell_height;
    if (document.cell_shape == CellShape::Square) cell_width = cell_height = std::max(cell_width, cell_height);
    dialog.width = document.width * cell_width;
    dialog.height = document.height * cell_height;
    dialog.scale = settings.scale;
    dialog.format = settings.format;
    return dialog;
}

}  // namespace vorlatine
