/*
 * Holds the Export modal together: it takes a snapshot and previews when created, then draws
 * heading, format choice, the part for the chosen format and the buttons in each frame. That part
 * decides whether Export is enabled, and the buttons turn a press into the action for the format.
 * The GIF state lives as long as the dialog, whatever format is chosen, and also keeps the loop
 * choice.
 */
#include "vorlatine_app/dialogs/export/dialog.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "vorlatine_app/dialogs/export/gif_export_state.hpp"
#include "vorlatine_app/dialogs/export/gif_preview.hpp"
#include "vorlatine_app/dialogs/modal.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_io/export.hpp"
#include "vorlatine_io/export_text.hpp"
#include "vorlatine_render/thumbnail.hpp"

namespace vorlatine {

// The constructor, moves and destructor are defined here because the header only declares
// `GifExportState`, and `unique_ptr` needs the complete type to delete it.
ExportDialog::ExportDialog() : gif(std::make_unique<GifExportState>()) {}
ExportDialog::ExportDialog(ExportDialog&&) noexcept = default;
ExportDialog& ExportDialog::operator=(ExportDialog&&) noexcept = default;
ExportDialog::~ExportDialog() = default;

// The clone keeps the GIF work independent of later edits to the document. The PNG and text
// previews are made right here, from the one frame given.
ExportDialog ExportDialog::create(const Document& document, std::size_t frame, const ExportSettings& settings) {
    ExportDialog dialog;
    dialog.gif->document = Shared<Document>(document.clone());
    dialog.gif->loop_gif = settings.gif_loop;
    // A frame that cannot be drawn only removes the preview.
    if (auto thumbnail = render_thumbnail(document, frame, png_preview_width, png_preview_height))
        dialog.thumbnail = std::move(*thumbnail);
    auto exported = export_text(document, frame);
    if (exported)
        dialog.text_preview = TextPreview::create(std::move(*exported));
    else
        dialog.text_preview = std::unexpected(PngExportError{PngExportError::NoSuchFrame}.message());
    // Square cells take the longer side: 80 by 25 cells of an 8 by 16 font measure 1280 by 400
    // pixels instead of 640 by 400.
    std::uint32_t cell_width = document.font->cell_width;
    std::uint32_t cell_height = document.font->cell_height;
    if (document.cell_shape == CellShape::Square) cell_width = cell_height = std::max(cell_width, cell_height);
    dialog.width = document.width * cell_width;
    dialog.height = document.height * cell_height;
    dialog.scale = settings.scale;
    dialog.format = settings.format;
    return dialog;
}

// The counterpart of `create`: the loop choice is read from the GIF state because the checkbox
// edits it there.
ExportSettings ExportDialog::settings() const { return {scale, format, gif->loop_gif}; }

// Only the address is kept, so the spawner must outlive its use by the GIF work.
void ExportDialog::set_job_spawner(JobSpawner& spawner) { gif->spawner = &spawner; }

// The handle is cleared after the texture is freed, so a second call does not free it again.
void ExportDialog::release_textures(TextureStore& textures) {
    if (png_texture) textures.free(png_texture->texture);
    png_texture.reset();
    gif->drop_player(textures);
}

bool png_export_fits(std::uint32_t width, std::uint32_t height, std::uint32_t scale) {
    // Each side's product fits 64 bits; their product is compared without overflowing.
    const std::uint64_t w = std::uint64_t{width} * scale;
    const std::uint64_t h = std::uint64_t{height} * scale;
    // Zero width is let through before the division. Rounding down loses nothing for whole
    // numbers: 1280 by 400 at scale 64 gives w = 81920 and h = 25600, but only 819 rows fit, so it
    // is refused; at scale 4, 1600 rows are well under 13107.
    return w == 0 || h <= max_png_export_pixels / w;
}

namespace {

constexpr std::string_view heading_of(ExportFormat format) {
    switch (format) {
        case ExportFormat::Png:
            return "Export PNG";
        case ExportFormat::Gif:
            return "Export GIF";
        case ExportFormat::Txt:
            return "Export text";
    }
    // Reached only by a value outside the enumerators.
    return "Export";
}

}  // namespace

void show_export_format_choice(UiContext& ui, ExportFormat& format, GifExportState& gif) {
    constexpr std::pair<std::string_view, ExportFormat> choices[] = {
        {"PNG", ExportFormat::Png}, {"GIF", ExportFormat::Gif}, {"TXT", ExportFormat::Txt}};
    bool first = true;
    for (const auto& [text, choice] : choices) {
        if (!first) same_line();
        first = false;
        // `selectable` runs first for each choice, so the whole row is drawn even after a change.
        // Pressing the current format does nothing and leaves running GIF work alone.
        if (!selectable(ui, text, format == choice) || format == choice) continue;
        // Must run before `format` is overwritten, since the old value tells that GIF is being
        // left.
        if (format == ExportFormat::Gif) gif.leave(ui.textures());
        format = choice;
    }
}

// A GIF without a player or a text preview holding an error yields no action, so neither is
// dereferenced. Cancel is drawn last and would replace an Export action of the same frame.
std::optional<AppAction> show_export_buttons(UiContext& ui, bool enabled, ExportFormat format, std::uint32_t scale,
                                             const GifExportState& gif,
                                             const std::expected<TextPreview, std::string>& text_preview) {
    std::optional<AppAction> action;
    if (button(ui, "Export", enabled)) {
        switch (format) {
            case ExportFormat::Png:
                action = AppAction::ExportPng{scale};
                break;
            case ExportFormat::Gif:
                if (gif.player) action = AppAction::ExportGif{gif.player->bytes};
                break;
            case ExportFormat::Txt:
                if (text_preview) action = AppAction::ExportText{text_preview->text};
                break;
        }
    }
    same_line();
    if (button(ui, "Cancel")) action = AppAction::Dismiss{};
    return action;
}

// The format choice comes before the body, so a newly chosen format shows its own controls in the
// same frame.
std::optional<AppAction> ExportDialog::show(UiContext& ui) {
    heading(ui, heading_of(format));
    show_export_format_choice(ui, format, *gif);
    bool enabled = false;
    if (format == ExportFormat::Txt) {
        enabled = show_text_export(ui, text_preview);
    } else {
        number_field(ui, "Scale", scale, max_export_scale);
        // Widened to 64 bits before multiplying, so a large canvas at a high scale does not wrap
        // around.
        weak_label(ui, fmt::format("{} \u00d7 {} pixels", std::uint64_t{width} * scale, std::uint64_t{height} * scale));
        if (format == ExportFormat::Gif) {
            checkbox(ui, "Loop", gif->loop_gif);
            // Runs after the scale and loop controls, so it works with this frame's values, and
            // before the player is tested, so one that becomes ready here is shown and enables
            // Export at once.
            advance_gif_preparation(*gif, scale, ui.textures(), ui.frame());
            if (gif->player) show_gif_player(ui, *gif);
            show_gif_status(ui, *gif);
            enabled = gif->player.has_value();
        } else {
            // Uploading first lets the preview be drawn in the same frame.
            upload_png_preview(thumbnail, png_texture, ui.textures());
            show_png_preview(ui, png_texture, scale);
            enabled = png_export_fits(width, height, scale);
            if (!enabled) label(ui, "This image is too large. Reduce the scale or canvas size.");
        }
    }
    return show_export_buttons(ui, enabled, format, scale, *gif, text_preview);
}

}  // namespace vorlatine
