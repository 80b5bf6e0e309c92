#include "vorlatine_app/ui/fitted_text.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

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

    float width(std::string_view text) const {
        return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
    }
};

}  // namespace

void fitted_text(UiContext& ui, std::string_view text, float width, float max_height) {
    const Rows rows{ImGui::GetFont(), ImGui::GetFontSize()};
    const float row_height = ImGui::GetTextLineHeight();
    // Lines lie apart as the items of a column do.
    const float line_gap = ImGui::GetStyle().ItemSpacing.y;
    const float ellipsis_width = rows.width(ellipsis);
    const ImU32 color = to_imgui_color(colors::text);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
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
    ImGui::Dummy(ImVec2(widest, y - origin.y));
}

}  // namespace vorlatine
