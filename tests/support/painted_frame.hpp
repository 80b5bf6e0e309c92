#pragma once
// Painting into the foreground list of one headless frame, for tests that read back what a painter drew.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine::testing {

// Paints without anti-aliasing, so that shapes end exactly at their geometry (each filled rectangle and each line
// segment is four vertices of its colour), and hands the list's vertices and commands to `check`. A frame that
// draws nothing hands over an empty list.
inline void paint_headless(const std::function<void(const Painter&)>& draw,
                           const std::function<void(const ImDrawList&)>& check) {
    HeadlessGui gui;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    gui.frame([&](UiContext& ui) { draw(ui.foreground_painter()); });
    ImGui::SetCurrentContext(gui.gui());
    const ImDrawData* data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    if (data->CmdListsCount == 0) {
        check(ImDrawList(ImGui::GetDrawListSharedData()));
    } else {
        check(*data->CmdLists[data->CmdListsCount - 1]);
    }
    ImGui::SetCurrentContext(previous);
}

}  // namespace vorlatine::testing
