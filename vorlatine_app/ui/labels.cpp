#include "vorlatine_app/ui/labels.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

void colored_text(UiContext& ui, std::string_view text, Color32 color) {
    plain_text(text, color);
    ui.report_last_item(text);
}

constexpr std::string_view ellipsis = "\u2026";
// The most bytes a row takes, whatever the glyphs' widths: a row of characters the font draws with no width
// would otherwise run on to the line's end, and Dear ImGui reserves room for every byte of a text it draws.
constexpr std::size_t max_row_bytes = 1024;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

const char* skip_blanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

struct Rows {
    ImFont* font;
    float size;

    // Where the row that starts at `begin` ends: after the last word that fits `room` points when one does, else
    // after as many characters as fit, one at least.
    const char* row_end(const char* begin, const char* end, float room) const {
        if (static_cast<std::size_t>(end - begin) > max_row_bytes) {
            end = begin + max_row_bytes;
            while (end > begin + 1 && is_continuation_byte(*end)) --end;
        }
        const char* cut = font->CalcWordWrapPositionA(size / font->FontSize, begin, end, std::max(room, 1.0f));
        if (cut > begin) return cut;
        unsigned int c = 0;
        return begin + std::max(ImTextCharFromUtf8(&c, begin, end), 1);
    }

    float width(std::string_view text) const { return painted_text_size(text, font, size).x; }
};

}  // namespace

void label(UiContext& ui, std::string_view text) { colored_text(ui, text, colors::text); }

void weak_label(UiContext& ui, std::string_view text) { colored_text(ui, text, colors::weak_text); }

void strong_label(UiContext& ui, std::string_view text) {
    // The fill goes first, under the text, over the size the text will take.
    // Text in a row aligned to the frame padding starts below the cursor by the line's text offset.
    const Vec2 cursor = cursor_position();
    const Vec2 at{cursor.x, cursor.y + ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset};
    const Vec2 size = layout_text_size(text);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x - 4, at.y - 2), ImVec2(at.x + size.x + 4, at.y + size.y + 2),
                                              to_imgui_color(colors::raised_fill), 4);
    colored_text(ui, text, colors::text);
}

void colored_label(UiContext& ui, std::string_view text, Color32 color) { colored_text(ui, text, color); }

void aligned_label(UiContext& ui, std::string_view text) {
    align_text_to_frame();
    label(ui, text);
}

void aligned_weak_label(UiContext& ui, std::string_view text) {
    align_text_to_frame();
    weak_label(ui, text);
}

void wrapped_colored_label(UiContext& ui, std::string_view text, Color32 color) {
    wrapped_text([&] { colored_text(ui, text, color); });
}

void wrapped_label(UiContext& ui, std::string_view text, float width) {
    ImGui::PushTextWrapPos(cursor_x() + width);
    plain_text(text, colors::text);
    ImGui::PopTextWrapPos();
    ui.report_last_item(text);
}

void monospace_label(UiContext& ui, std::string_view text) {
    ImFont* font = ui.fonts().monospace;
    if (font != nullptr) ImGui::PushFont(font);
    colored_text(ui, text, colors::text);
    if (font != nullptr) ImGui::PopFont();
}

void heading(UiContext& ui, std::string_view text) {
    // Shown up to a NUL, as the dialogs' titles always were.
    const std::string line(text);
    ImGui::PushFont(ui.fonts().heading);
    ImGui::TextUnformatted(line.c_str());
    ImGui::PopFont();
    ui.report_last_item(text);
}

void plain_text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void plain_text(std::string_view text, Color32 color) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(color));
    plain_text(text);
    ImGui::PopStyleColor();
}

void wrapped_text(const std::function<void()>& body) {
    ImGui::PushTextWrapPos(0);
    body();
    ImGui::PopTextWrapPos();
}

void fitted_text(UiContext& ui, std::string_view text, float width, float max_height) {
    const Rows rows{ImGui::GetFont(), ImGui::GetFontSize()};
    const float row_height = ImGui::GetTextLineHeight();
    // Lines lie apart as the items of a column do.
    const float line_gap = item_spacing().y;
    const float ellipsis_width = rows.width(ellipsis);
    const ImU32 color = to_imgui_color(colors::text);
    const Vec2 origin = cursor_position();
    // The rows that fit below y.
    const auto rows_below = [&](float y) {
        return static_cast<std::size_t>(std::max(0.0f, (origin.y + max_height - y) / row_height));
    };
    float y = origin.y;
    float widest = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (bool more_lines = true; more_lines;) {
        const char* const line_begin = p;
        // The first line gets a row even in a window too low for one.
        std::size_t rows_left = y == origin.y ? std::max<std::size_t>(rows_below(y), 1) : rows_below(y);
        // The line's end is looked for no further than its rows can reach.
        const char* const reach = p + std::min<std::size_t>(end - p, rows_left * max_row_bytes + 1);
        const char* const line_end = std::find(p, reach, '\n');
        const bool reached = line_end == reach && reach < end;
        more_lines = line_end < end && !reached;
        float line_width = 0;
        std::size_t drawn = 0;
        const char* shown_end = line_begin;
        bool cut = false;
        for (bool first = true; !cut && rows_left > 0 && (first || p < line_end); first = false, --rows_left, ++drawn) {
            const char* row_end = rows.row_end(p, line_end, width);
            // The last row that fits ends in the ellipsis when anything is left: the rest of this line, or a line
            // that would start below the rows that fit.
            const bool ends_line = !reached && skip_blanks(row_end, line_end) == line_end;
            const bool next_line_fits = rows_below(y + float(drawn + 1) * row_height + line_gap) > 0;
            cut = (rows_left == 1 && !ends_line) || (ends_line && more_lines && !next_line_fits);
            if (cut) row_end = rows.row_end(p, line_end, width - ellipsis_width);
            std::string row(p, row_end);
            if (cut) row += ellipsis;
            ImGui::GetWindowDrawList()->AddText(rows.font, rows.size, ImVec2(origin.x, y + float(drawn) * row_height),
                                                color, row.data(), row.data() + row.size());
            line_width = std::max(line_width, rows.width(row));
            shown_end = row_end;
            p = skip_blanks(row_end, line_end);
        }
        if (drawn == 0) break;
        std::string shown(line_begin, shown_end);
        if (cut) shown += ellipsis;
        const float line_height = float(drawn) * row_height;
        ui.report_widget(shown, {{origin.x, y}, {origin.x + line_width, y + line_height}}, true);
        widest = std::max(widest, line_width);
        y += line_height;
        if (cut) break;
        if (more_lines) y += line_gap;
        p = line_end + (more_lines ? 1 : 0);
    }
    spacer({widest, y - origin.y});
}

void striped_table(UiContext& ui, std::string_view id, std::span<const TableRow> rows) {
    const IdScope scope(id);
    const ImGuiStyle& style = ImGui::GetStyle();
    float first = 0;
    float second = 0;
    for (const TableRow& row : rows) {
        first = std::max(first, layout_text_size(row.text).x);
        second = std::max(second, layout_text_size(row.weak).x);
    }
    const float gap = style.ItemSpacing.x * 3;
    const float pad = style.CellPadding.x;
    const float row_width = pad + first + gap + second + pad;
    const float row_height = ImGui::GetTextLineHeight() + style.CellPadding.y * 2;
    const ImU32 stripe = ImGui::GetColorU32(ImGuiCol_TableRowBgAlt);
    const SpacingScope rows_touch({style.ItemSpacing.x, 0});
    begin_group();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Vec2 at = cursor_position();
        if (index % 2 == 1)
            ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + row_width, at.y + row_height),
                                                      stripe);
        set_cursor_position({at.x + pad, at.y + style.CellPadding.y});
        label(ui, rows[index].text);
        set_cursor_position({at.x + pad + first + gap, at.y + style.CellPadding.y});
        weak_label(ui, rows[index].weak);
        // The next row starts below this one, across the whole width.
        set_cursor_position(at);
        spacer({row_width, row_height});
    }
    end_group();
}

void tooltip(UiContext& ui, std::string_view text) {
    if (text.empty()) return;
    const std::string owned(text);
    ImGui::SetTooltip("%s", owned.c_str());
    ui.report_hover_text(text);
}

void hover_text(UiContext& ui, std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) tooltip(ui, text);
}

}  // namespace vorlatine
