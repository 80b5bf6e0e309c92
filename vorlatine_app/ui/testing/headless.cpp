#include "vorlatine_app/ui/testing/headless.hpp"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>

namespace vorlatine {

void apply_held_state(FrameInput& state, const InputEvents& events) {
    for (const InputEvent& event : events) {
        if (const auto* moved = std::get_if<PointerMoved>(&event)) {
            state.pointer = Vec2{moved->x, moved->y};
        } else if (const auto* button = std::get_if<PointerButtonEvent>(&event)) {
            state.pointer = Vec2{button->x, button->y};
            state.buttons_down[static_cast<std::size_t>(button->button)] = button->pressed;
            state.modifiers = button->modifiers;
        } else if (std::holds_alternative<PointerGone>(event)) {
            state.pointer.reset();
        } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
            state.keys_down.set(static_cast<std::size_t>(key->key), key->pressed);
            state.modifiers = key->modifiers;
        }
    }
}

HeadlessGui::HeadlessGui(int width, int height) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    gui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    auto fonts = load_interface_fonts(io, 1.0f);
    if (!fonts) {
        std::fprintf(stderr, "headless GUI: %s\n", fonts.error().c_str());
        std::abort();
    }
    fonts_ = *fonts;
    unsigned char* pixels = nullptr;
    int atlas_width = 0;
    int atlas_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);
    RenderedImage atlas{{pixels, pixels + std::size_t(atlas_width) * atlas_height * 4},
                        static_cast<std::uint32_t>(atlas_width),
                        static_cast<std::uint32_t>(atlas_height)};
    const auto texture = textures_.create("font-atlas", atlas, {TextureFilter::Linear, TextureFilter::Linear, false});
    if (texture) font_atlas_ = *texture;
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(font_atlas_.value));
    input_.attach(io);
    state_.window.inner_width = width;
    state_.window.inner_height = height;
    state_.window.focused = true;
    state_.max_texture_side = textures_.max_side();
    ImGui::SetCurrentContext(previous);
}

HeadlessGui::~HeadlessGui() { ImGui::DestroyContext(gui_); }

FrameRequests HeadlessGui::frame(InputEvents events, const Body& body) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui_);
    apply_held_state(state_, events);
    FrameInput input = state_;
    input.events = std::move(events);
    input.max_texture_side = textures_.max_side();
    input_.feed(ImGui::GetIO(), input);
    probe_.clear();
    ImGui::NewFrame();
    FrameContext frame(std::move(input));
    UiContext ui(frame, textures_, memory_, fonts_, &probe_);
    body(ui);
    ImGui::Render();
    textures_.end_frame();
    state_.time += 1.0 / 60.0;
    ++state_.frame_number;
    state_.close_requested = false;
    ImGui::SetCurrentContext(previous);
    return frame.requests();
}

bool HeadlessGui::click(std::string_view label, const Body& body, MouseButton button) {
    const ProbedWidget* widget = probe_.find(label);
    if (widget == nullptr) return false;
    const Vec2 at = widget->rect.center();
    frame({PointerMoved{at.x, at.y}}, body);
    frame({PointerButtonEvent{at.x, at.y, button, true, {}}}, body);
    frame({PointerButtonEvent{at.x, at.y, button, false, {}}}, body);
    return true;
}

}  // namespace vorlatine
