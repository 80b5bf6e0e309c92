#include "vorlatine_app/ui/progress_bar.hpp"

#include <imgui.h>

#include <algorithm>

namespace vorlatine {

void progress_bar(UiContext& ui, float fraction, float width) {
    // NaN fails both comparisons and becomes an empty bar.
    const float held = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    ImGui::ProgressBar(held, ImVec2(width, 0), "");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ui.report_widget("Progress", {{min.x, min.y}, {max.x, max.y}}, true);
}

}  // namespace vorlatine
