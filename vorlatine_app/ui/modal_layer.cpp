#include "vorlatine_app/ui/modal_layer.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

constexpr Color32 backdrop_color = {0, 0, 0, 100};

// Which layer is topmost: the one drawn last in the previous frame. A frame that follows one without layers
// gives Escape to its first layer.
struct ModalLayerOrder {
    std::uint64_t frame = 0;
    bool seen = false;
    std::string drawn_last;
    std::string topmost;
    bool escape_taken = false;  // a layer closed on this frame's Escape
};

ModalLayerOrder& layer_order(UiContext& ui) {
    auto& order = ui.memory().get_or_insert("modal-layers", ModalLayerOrder{});
    const std::uint64_t frame = ui.frame_number();
    if (!order.seen || order.frame != frame) {
        order.topmost = order.seen && order.frame + 1 == frame ? order.drawn_last : std::string();
        order.frame = frame;
        order.seen = true;
        order.drawn_last.clear();
        order.escape_taken = false;
    }
    return order;
}

bool take_topmost(ModalLayerOrder& order, std::string_view id) {
    const bool topmost = order.topmost.empty() ? order.drawn_last.empty() : order.topmost == id;
    order.drawn_last = std::string(id);
    return topmost;
}

bool escape_pressed(const UiContext& ui) {
    for (const InputEvent& event : ui.input().events) {
        const auto* key = std::get_if<KeyEvent>(&event);
        if (key != nullptr && key->pressed && key->key == Key::Escape && !key->modifiers.alt && !key->modifiers.ctrl &&
            !key->modifiers.shift && !key->modifiers.command)
            return true;
    }
    return false;
}

}  // namespace

bool modal_layer(UiContext& ui, std::string_view id, const std::function<void()>& body, Vec2* content_size) {
    ModalLayerOrder& order = layer_order(ui);
    const bool topmost = take_topmost(order, id);
    // A menu or drop-down list open since an earlier frame takes Escape for itself.
    const bool popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    const std::string name(id);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    constexpr ImGuiWindowFlags backdrop_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                                ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imgui_color(backdrop_color));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin((name + "##backdrop").c_str(), nullptr, backdrop_flags);
    // Above every panel, below the frame; focusing it would end a text edit inside the frame.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // Only a press that starts on the backdrop counts: a drag out of the frame ends there without one. An item
    // active in the frame (a text field) does not keep the press from counting.
    const bool backdrop_pressed =
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right));
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();

    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowFocus();
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    body();
    if (content_size != nullptr) {
        const ImGuiWindow* frame = ImGui::GetCurrentWindow();
        *content_size = {frame->DC.CursorMaxPos.x - frame->DC.CursorStartPos.x,
                         frame->DC.CursorMaxPos.y - frame->DC.CursorStartPos.y};
    }
    ImGui::End();
    if (backdrop_pressed) return true;
    if (!topmost || popup_open || order.escape_taken || !escape_pressed(ui)) return false;
    order.escape_taken = true;
    return true;
}

float modal_content_height_limit(float window_height) {
    // The frame grows with its content up to the window less a safe margin at each edge; its own margins
    // take the rest.
    const ImGuiStyle& style = ImGui::GetStyle();
    return window_height - 2 * (style.DisplaySafeAreaPadding.y + style.WindowPadding.y);
}

bool escape_taken_by_layer(UiContext& ui) { return layer_order(ui).escape_taken; }

}  // namespace vorlatine
