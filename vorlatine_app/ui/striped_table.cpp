/*
 * Lays out a two-column table by hand in two passes: the first measures the widest cell of each
 * column, the second paints a row's stripe and places its two labels. The whole table is one
 * group, so the surrounding layout sees a single item.
 */
#include "vorlatine_app/ui/striped_table.hpp"

#include <imgui.h>

#include <algorithm>

#include "vorlatine_app/ui/labels.hpp"

namespace vorlatine {

namespace {

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

}  // namespace

void striped_table(UiContext& ui, std::string_view id, std::span<const TableRow> rows) {
    ImGui::PushID(id.data(), id.data() + id.size());
    const ImGuiStyle& style = ImGui::GetStyle();
    float first = 0;
    float second = 0;
    for (const TableRow& row : rows) {
        first = std::max(first, text_width(row.text));
        second = std::max(second, text_width(row.weak));
    }
    const float gap = style.ItemSpacing.x * 3;
    const float pad = style.CellPadding.x;
    // With pad 4, columns of 50 and 30 and gap 24, a row is 4 + 50 + 24 + 30 + 4 = 112 wide.
    const float row_width = pad + first + gap + second + pad;
    const float row_height = ImGui::GetTextLineHeight() + style.CellPadding.y * 2;
    const ImU32 stripe = ImGui::GetColorU32(ImGuiCol_TableRowBgAlt);
    // Without vertical spacing the rows touch, so no gaps show between them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, 0));
    ImGui::BeginGroup();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Painted before the labels, or it would cover them; the first row stays plain.
        if (index % 2 == 1)
            ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + row_width, at.y + row_height), stripe);
        ImGui::SetCursorScreenPos(ImVec2(at.x + pad, at.y + style.CellPadding.y));
        label(ui, rows[index].text);
        ImGui::SetCursorScreenPos(ImVec2(at.x + pad + first + gap, at.y + style.CellPadding.y));
        weak_label(ui, rows[index].weak);
        // The next row starts below this one, across the whole width.
        ImGui::SetCursorScreenPos(at);
        ImGui::Dummy(ImVec2(row_width, row_height));
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    ImGui::PopID();
}

}  // namespace vorlatine
