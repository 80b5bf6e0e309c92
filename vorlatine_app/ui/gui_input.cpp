#include "vorlatine_app/ui/gui_input.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "vorlatine_app/ui/field_characters.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Dear ImGui 1.87 replaced the key map and the state arrays by input events; Debian ships 1.86 and 1.90.
#if IMGUI_VERSION_NUM >= 18700
constexpr ImGuiKey keypad_enter = ImGuiKey_KeypadEnter;
#else
constexpr ImGuiKey keypad_enter = ImGuiKey_KeyPadEnter;
#endif

constexpr std::pair<ImGuiKey, Key> key_map[] = {
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::ArrowLeft},
    {ImGuiKey_RightArrow, Key::ArrowRight},
    {ImGuiKey_UpArrow, Key::ArrowUp},
    {ImGuiKey_DownArrow, Key::ArrowDown},
    {ImGuiKey_PageUp, Key::PageUp},
    {ImGuiKey_PageDown, Key::PageDown},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Insert, Key::Insert},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},
    {ImGuiKey_Enter, Key::Enter},
    {ImGuiKey_Escape, Key::Escape},
    {keypad_enter, Key::Enter},
    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},
    {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},
    {ImGuiKey_Y, Key::Y},
    {ImGuiKey_Z, Key::Z},
};

std::size_t index(Key key) { return static_cast<std::size_t>(key); }

// Adds the modifiers held in `more`.
void hold(Modifiers& held, const Modifiers& more) {
    held.alt = held.alt || more.alt;
    held.ctrl = held.ctrl || more.ctrl;
    held.shift = held.shift || more.shift;
    held.mac_cmd = held.mac_cmd || more.mac_cmd;
}

// Gives Dear ImGui this frame's keys, modifiers and pointer in one go.
void set_frame_state(ImGuiIO& io, const std::bitset<key_count>& keys, Modifiers modifiers,
                     const std::array<bool, mouse_button_count>& buttons, ImVec2 pointer, float wheel_x,
                     float wheel_y) {
#if IMGUI_VERSION_NUM >= 18700
    for (const auto& [gui, ours] : key_map) {
        // Two of ImGui's keys give our Enter; the main one carries it.
        if (gui != keypad_enter) io.AddKeyEvent(gui, keys.test(index(ours)));
    }
    io.AddKeyEvent(ImGuiMod_Ctrl, modifiers.ctrl);
    io.AddKeyEvent(ImGuiMod_Shift, modifiers.shift);
    io.AddKeyEvent(ImGuiMod_Alt, modifiers.alt);
    io.AddKeyEvent(ImGuiMod_Super, modifiers.mac_cmd);
    io.AddMousePosEvent(pointer.x, pointer.y);
    for (std::size_t b = 0; b < mouse_button_count; ++b) io.AddMouseButtonEvent(static_cast<int>(b), buttons[b]);
    if (wheel_x != 0 || wheel_y != 0) io.AddMouseWheelEvent(wheel_x, wheel_y);
#else
    for (std::size_t k = 0; k < key_count; ++k) io.KeysDown[k] = keys.test(k);
    io.KeyCtrl = modifiers.ctrl;
    io.KeyShift = modifiers.shift;
    io.KeyAlt = modifiers.alt;
    io.KeySuper = modifiers.mac_cmd;
    for (std::size_t b = 0; b < mouse_button_count; ++b) io.MouseDown[b] = buttons[b];
    io.MousePos = pointer;
    io.MouseWheel = wheel_y;
    io.MouseWheelH = wheel_x;
#endif
}

}  // namespace

void GuiInput::attach(ImGuiIO& io) {
#if IMGUI_VERSION_NUM >= 18700
    // The frame input already folds each frame's ordered events into one state: all of it applies in that frame.
    io.ConfigInputTrickleEventQueue = false;
#else
    for (const auto& [gui, ours] : key_map) io.KeyMap[gui] = static_cast<int>(index(ours));
#endif
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = clipboard_text;
    io.SetClipboardTextFn = set_clipboard_text;
}

void GuiInput::feed(ImGuiIO& io, const FrameInput& input) {
    io.DisplaySize =
        ImVec2(static_cast<float>(input.window.inner_width), static_cast<float>(input.window.inner_height));
    io.DisplayFramebufferScale = ImVec2(input.pixels_per_point, input.pixels_per_point);
    // Dear ImGui needs a positive step; frames may come back to back or after a long idle time.
    io.DeltaTime = last_time_ ? static_cast<float>(std::max(input.time - *last_time_, 1e-4)) : 1.0f / 60.0f;
    last_time_ = input.time;

    std::bitset<key_count> keys = input.keys_down;
    std::array<bool, mouse_button_count> buttons = input.buttons_down;
    // The toolkit sees one set of modifiers a frame: those its presses, texts and clipboard events came with, even
    // where they were let go before it ended or another was pressed after them; those held at its end when it has
    // none. The shell gives a frame's keys and texts one set between them.
    Modifiers modifiers = input.modifiers;
    bool came_with_events = false;
    const auto came_with = [&](const Modifiers& at) {
        if (!std::exchange(came_with_events, true)) modifiers = {};
        hold(modifiers, at);
    };
    bool clipboard_shortcut = false;
    std::optional<ImVec2> primary_press;
    float wheel_x = 0;
    float wheel_y = 0;
    for (const InputEvent& event : input.events) {
        if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed) {
            keys.set(index(key->key));
            came_with(key->modifiers);
        } else if (const auto* button = std::get_if<PointerButtonEvent>(&event); button && button->pressed) {
            buttons[static_cast<std::size_t>(button->button)] = true;
            if (button->button == MouseButton::Primary) primary_press = ImVec2(button->x, button->y);
            // A Ctrl+click whose Ctrl is let go before the frame ends is still a Ctrl+click.
            came_with(button->modifiers);
        } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
            wheel_x += wheel->x;
            wheel_y += wheel->y;
        } else if (const auto* text = std::get_if<TextEvent>(&event)) {
            came_with(text->modifiers);
            // Text that Dear ImGui's input would change is left to the text field that has the keyboard
            // (ui/fields). Dear ImGui decodes NUL-terminated text and reads past the end of a sequence cut
            // short there, so it only ever gets well-formed UTF-8.
            if (const std::string typed = to_utf8_lossy(text->text); toolkit_takes(typed))
                io.AddInputCharactersUTF8(typed.c_str());
        } else if (const auto* copy = std::get_if<CopyEvent>(&event)) {
            keys.set(index(Key::C));
            came_with(copy->modifiers);
            clipboard_shortcut = true;
        } else if (const auto* cut = std::get_if<CutEvent>(&event)) {
            keys.set(index(Key::X));
            came_with(cut->modifiers);
            clipboard_shortcut = true;
        } else if (const auto* paste = std::get_if<PasteEvent>(&event)) {
            keys.set(index(Key::V));
            came_with(paste->modifiers);
            // Nothing to paste for Dear ImGui when the text field pastes the text itself.
            paste_text_ = to_utf8_lossy(paste->text);
            if (!toolkit_takes(paste_text_)) paste_text_.clear();
            clipboard_shortcut = true;
        }
    }
    // The text fields know the clipboard shortcuts as Ctrl with C, X and V, whichever key gave them.
    if (clipboard_shortcut && !modifiers.ctrl) {
        modifiers.ctrl = true;
        keys.reset(index(Key::Insert));
        keys.reset(index(Key::Delete));
    }
    modifiers.shift = modifiers.shift && !clipboard_shortcut;
    // The shell counts a double click by the presses' own times; Dear ImGui would by the times of the frames that
    // took them, which a slow frame moves apart or together. Its count is set to come out as the shell's.
    if (primary_press && input.primary_clicks > 0) {
        const bool repeated = input.primary_clicks > 1;
        io.MouseClickedLastCount[ImGuiMouseButton_Left] = static_cast<ImU16>(input.primary_clicks - 1);
        io.MouseClickedTime[ImGuiMouseButton_Left] = repeated ? ImGui::GetTime() + io.DeltaTime : -FLT_MAX;
        io.MouseClickedPos[ImGuiMouseButton_Left] = *primary_press;
    }
    set_frame_state(io, keys, modifiers, buttons,
                    input.pointer ? ImVec2(input.pointer->x, input.pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX), wheel_x,
                    wheel_y);
}

std::optional<std::string> GuiInput::take_copied_text() { return std::exchange(copied_, std::nullopt); }

const char* GuiInput::clipboard_text(void* self) { return static_cast<GuiInput*>(self)->paste_text_.c_str(); }

void GuiInput::set_clipboard_text(void* self, const char* text) { static_cast<GuiInput*>(self)->copied_ = text; }

}  // namespace vorlatine
