#pragma once
// The interface theme given to Dear ImGui before the first frame.

struct ImGuiContext;

namespace vorlatine {

// The dark style with the program's colours and spacings.
void apply_theme(ImGuiContext* gui);

}  // namespace vorlatine
