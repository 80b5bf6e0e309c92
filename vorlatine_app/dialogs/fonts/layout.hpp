#pragma once
// What the Fonts window shows: a heading, the scrolled body (built-in list, user library, font files and the
// conversion settings, the save section, the candidate's summary and sample lines, the message) and the row
// of "Apply font" and "Cancel".
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlatine_app/dialogs/fonts/window.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

inline constexpr float fonts_window_width = 460;
inline constexpr float min_fonts_body_height = 220;
inline constexpr float fonts_window_chrome_height = 110;
inline constexpr float font_library_height = 90;
// Messages quote file content (a line of a font text): longer ones are cut for display.
inline constexpr std::size_t max_shown_message_bytes = 400;

// max(220, window height - 110): the body scrolls so that the heading and the apply row stay in view.
float fonts_body_height(float window_height);
// The text as the window shows it: cut on a character boundary with "…" after max_shown_message_bytes.
std::string shown_message(std::string_view message);
// Whether the current settings differ from those of the candidate's conversion.
bool conversion_settings_stale(const FontsWindow& window);

// The window's content inside its modal frame; returns the content's size (points).
Vec2 show_fonts_window(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session,
                       bool& fit_requested, bool& close);
Vec2 show_fonts_window_frame(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session,
                             bool& fit_requested, bool& close);
void show_fonts_window_body(UiContext& ui, FontsWindow& window, FontsWindowRequest& request, Session& session);
void show_open_font_button(UiContext& ui, const FontsWindow& window, FontsWindowRequest& request);
void show_import_settings_fields(UiContext& ui, std::uint32_t& cell_width, std::uint32_t& cell_height,
                                 float& pixel_height);
void show_reading_font_spinner(UiContext& ui);
void show_converting_font_spinner(UiContext& ui);

}  // namespace vorlatine
