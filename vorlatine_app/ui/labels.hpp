#pragma once
// Text: labels in the weights the panels use, coloured, wrapped, monospace and aligned labels, a dialog's
// heading, text fitted to a box, a striped two-column table, and hover texts. Every label and hover text is
// reported to the widget probe, but for plain_text.
#include <functional>
#include <span>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

void label(UiContext& ui, std::string_view text);
// Dimmed.
void weak_label(UiContext& ui, std::string_view text);
// Emphasised: the interface has one weight of its font, so a strong label is the brightest text on a raised fill.
void strong_label(UiContext& ui, std::string_view text);
void colored_label(UiContext& ui, std::string_view text, Color32 color);
// A label whose text lines up with the fields and buttons of its row, in the text colour or dimmed.
void aligned_label(UiContext& ui, std::string_view text);
void aligned_weak_label(UiContext& ui, std::string_view text);
// Broken into lines at the area's right edge.
void wrapped_colored_label(UiContext& ui, std::string_view text, Color32 color);
// Plain text broken into rows no wider than `width` points; each line break starts a row too.
void wrapped_label(UiContext& ui, std::string_view text, float width);
// In the monospace text style, not wrapped.
void monospace_label(UiContext& ui, std::string_view text);
// A dialog's title line, in the heading font.
void heading(UiContext& ui, std::string_view text);
// Text the widget probe is not told of, in the theme's text colour or the given one.
void plain_text(std::string_view text);
void plain_text(std::string_view text, Color32 color);
// Text of the labels inside body wraps at the right edge of the window's content.
void wrapped_text(const std::function<void()>& body);

// Plain text broken into rows no wider than `width` points, each line break starting a row, and no more rows
// than fit in `max_height` points (one at least): when text is left out, the last row ends in "…". Each row is
// drawn on its own, so no draw call holds more than a row of text however long the text is, and the text past
// the last row is never looked at. Each line is reported to the widget probe as the text it shows.
void fitted_text(UiContext& ui, std::string_view text, float width, float max_height);

struct TableRow {
    std::string_view text;
    std::string_view weak;  // may be empty: the row keeps its place
};

// A two-column list of rows in alternating background colours: plain text, then dimmed text, each column as wide
// as its widest cell.
void striped_table(UiContext& ui, std::string_view id, std::span<const TableRow> rows);

// Shows the text as a tooltip in this frame; nothing for an empty text.
void tooltip(UiContext& ui, std::string_view text);
// Shows the text as a tooltip while the last widget is hovered (also when it is disabled).
void hover_text(UiContext& ui, std::string_view text);

}  // namespace vorlatine
