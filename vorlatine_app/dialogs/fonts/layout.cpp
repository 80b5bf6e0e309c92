// The Fonts window's layout and what its controls do to the window's record.
#include "vorlatine_app/dialogs/fonts/layout.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "vorlatine_app/dialogs/fonts/builtin_list.hpp"
#include "vorlatine_app/dialogs/fonts/library.hpp"
#include "vorlatine_app/dialogs/fonts/save.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/progress.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

// A font text being read or an outline being converted; either one disables "Open font" and
// "Update preview", so neither button can start a second job over the first.
bool job_running(const FontsWindow& window) { return window.font_read || window.conversion; }

// The fields write straight into window.settings, while a conversion already under way keeps the
// settings it was started with. Changing a field therefore only makes the preview stale until the
// button is pressed.
void show_import_settings(UiContext& ui, FontsWindow& window) {
    show_import_settings_fields(ui, window.settings.cell_width, window.settings.cell_height,
                                window.settings.pixel_height);
    byte_slider(ui, "Ink threshold", window.settings.threshold, 1, 255);
    if (button(ui, "Update preview", !job_running(window))) window.start_conversion();
    // Evaluated after the button, so a click that started a conversion hides the hint in this same
    // frame; if the start failed, the hint stays.
    if (!job_running(window) && conversion_settings_stale(window))
        weak_label(ui, "Update the preview to apply these settings.");
    weak_label(ui, "All supported printable characters are imported. Pixels outside the cell are clipped.");
}

// Needs window.candidate to be set; the caller checks it.
void show_candidate(UiContext& ui, FontsWindow& window) {
    const Shared<Font>& font = *window.candidate;
    weak_label(ui, fmt::format("{} glyphs \u00b7 {} \u00d7 {} pixels", font->glyphs.size(), font->cell_width,
                               font->cell_height));
    // Collected once for the whole font and handed to each sample line, instead of searching again
    // per line.
    const std::vector<char32_t> missing = MissingCharacters(font).collect();
    for (const std::string_view line : sample_lines) paint_sample_line(ui, line, missing, font, window.sample_atlas);
}

}  // namespace

// A 600-point window gives 490; a 300-point one would give 190 and is raised to 220.
float fonts_body_height(float window_height) {
    return std::max(min_fonts_body_height, window_height - fonts_window_chrome_height);
}

std::string shown_message(std::string_view message) {
    if (message.size() <= max_shown_message_bytes) return std::string(message);
    // message[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's start: with a two-byte character at bytes 399 and 400, cut goes from 400 to
    // 399 and the whole character is dropped. The ellipsis is added on top of the limit.
    std::size_t cut = max_shown_message_bytes;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    return std::string(message.substr(0, cut)) + "\u2026";
}

// A missing preview_settings counts as stale too. apply_font_enabled makes the same comparison, so
// keep the two in step.
bool conversion_settings_stale(const FontsWindow& window) {
    return !window.preview_settings || !(*window.preview_settings == window.settings);
}

// Only records the wish in request, which keeps its value when nothing is clicked; choosing and
// opening the file is left to the caller.
void show_open_font_button(UiContext& ui, const FontsWindow& window, FontsWindowRequest& request) {
    if (button(ui, "Open font\u2026", !job_running(window))) request = FontsWindowRequest::OpenFontFile;
    same_line();
    aligned_weak_label(ui, ".vorlafont, .ttf, .otf");
}

void show_import_settings_fields(UiContext& ui, std::uint32_t& cell_width, std::uint32_t& cell_height,
                                 float& pixel_height) {
    aligned_label(ui, "Cell");
    same_line();
    drag_field(ui, "Cell width", cell_width, 1, max_import_cell_size, 0.25f, " px", number_field_width("0000", " px"));
    same_line();
    aligned_label(ui, "\u00d7");
    same_line();
    drag_field(ui, "Cell height", cell_height, 1, max_import_cell_size, 0.25f, " px",
               number_field_width("0000", " px"));
    same_line();
    aligned_label(ui, "Type size");
    same_line();
    number_drag(ui, "Type size field", pixel_height, 1, max_import_pixel_height, " px");
}

void show_reading_font_spinner(UiContext& ui) {
    spinner(ui);
    same_line();
    aligned_label(ui, "Reading font\u2026");
}

void show_converting_font_spinner(UiContext& ui) {
    spinner(ui);
    same_line();
    aligned_label(ui, "Converting font\u2026");
}

// Controls act as they are drawn, from top to bottom, so a click on a font already decides which
// of the sections below it appear in this frame.
void show_fonts_window_body(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session) {
    label(ui, "Built-in library");
    // The pick is applied only after the list is drawn, because the list holds a view of
    // window.name, which the pick replaces.
    std::optional<std::size_t> picked;
    framed_group(ui, 6, [&](float) {
        picked = show_builtin_font_list(ui, window.name, window.builtin, window.builtin_atlases);
    });
    if (picked && *picked < window.builtin.size()) {
        const BuiltinFont& font = window.builtin[*picked];
        window.candidate = font.font;
        window.name = std::string(font.name);
        window.message.reset();
        // Without a source the import settings disappear, and apply_font_enabled no longer asks
        // for matching preview settings.
        window.source.reset();
        // A read or conversion still under way was for another font than the one just picked.
        window.stop_jobs();
    }
    if (!window.library.empty()) {
        label(ui, "Your fonts");
        std::optional<std::filesystem::path> clicked;
        fitted_scroll_area(ui, "font_library", available_space().x, font_library_height, FirstFrame::Tallest,
                           [&] { clicked = show_font_library_list(ui, window.name, window.library); });
        if (clicked) {
            // Assigned only on an error: a conversion that could not start has already put its own
            // text in window.message, and open_font_path then returns none.
            if (auto error = window.open_font_path(*clicked)) window.message = std::move(error);
        }
    }
    show_open_font_button(ui, window, request);
    if (window.source) show_import_settings(ui, window);
    if (window.conversion) show_converting_font_spinner(ui);
    if (window.font_read) show_reading_font_spinner(ui);
    collapsing_section(ui, "Save document font", [&] { show_save_font_section(ui, window, session, request); });
    separator();
    strong_label(ui, window.name);
    // start_conversion clears the candidate, so the samples are absent while a conversion runs.
    if (window.candidate) show_candidate(ui, window);
    weak_label(ui,
               "Matching characters change throughout the drawing.\nUnmatched glyphs are kept and fitted to the new "
               "cell size.");
    if (window.message) label(ui, shown_message(*window.message));
}

// Lays out the heading, the scrolled body and the apply row, and measures them to learn how much
// height the body must leave free. That measure is kept in the UI memory and takes effect in the
// next frame; the first frame uses the constant 110.
Vec2 show_fonts_window_frame(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session,
                             bool& fit_requested, bool& close) {
    // What the frame holds besides the body, as the last frame measured it: the body takes no more than the
    // rest, so that only the body scrolls.
    float& chrome = ui.memory().get_or_insert("fonts-window-chrome", fonts_window_chrome_height);
    float body = 0;
    const Vec2 size = measured_group([&] {
        spacer({fonts_window_width, 0});
        heading(ui, "Fonts");
        const float window_height = static_cast<float>(ui.input().window.inner_height);
        const float room = modal_content_height_limit(window_height) - chrome;
        // With a window height of 800, a modal limit of 700 and a chrome of 120, the body gets
        // min(690, 580) = 580. The minimum of 220 wins even when the room is smaller.
        const float height = std::max(min_fonts_body_height, std::min(fonts_body_height(window_height), room));
        fitted_scroll_area(ui, "fonts-body", fonts_window_width, height, FirstFrame::Tallest,
                           [&] { wrapped_text([&] { show_fonts_window_body(ui, window, request, session); }); });
        // Must directly follow the scroll area: the separator would become the last item and its
        // height would be taken for the body's.
        body = last_item_rect().height();
        separator();
        // Drawn after the body, so that the button's state reflects what was clicked or edited
        // there in this frame.
        show_apply_font_row(ui, window, session, fit_requested, close);
    });
    // Written through the reference into the UI memory, ready for the next frame: a content height
    // of 700 with a body of 580 stores 120.
    chrome = size.y - body;
    return size;
}

Vec2 show_fonts_window(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session,
                       bool& fit_requested, bool& close) {
    return show_fonts_window_frame(ui, window, request, session, fit_requested, close);
}

}  // namespace vorlatine
