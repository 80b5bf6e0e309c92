#pragma once

// Dear ImGui without a window, for tests: its own GUI context with the interface fonts built, a recording
// texture store, per-identifier memory and a widget probe. Frames run on scripted input; the driver keeps what
// is held (pointer, buttons, keys, modifiers) from frame to frame as the window shell does, and runs the keys and
// texts of one script in as many frames as the shell would.

#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/gui_input.hpp"
#include "vorlatine_app/ui/testing/recording_textures.hpp"

struct ImGuiContext;

namespace vorlatine {

class HeadlessGui {
public:
    using Body = std::function<void(UiContext&)>;

    // A window of that inner size in points. Stops the test program when the interface fonts cannot be read.
    explicit HeadlessGui(int width = default_window_width, int height = default_window_height);
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;
    ~HeadlessGui();

    // Runs one frame: the events (in order) on top of what is held, then the body between Dear ImGui's
    // NewFrame and Render. Returns what the frame asked of the shell. Time moves on by 1/60 s a frame.
    // Keys and texts that the toolkit cannot take in one frame get frames of their own, as the window shell gives
    // them (platform/input_sdl): a key press after a key or text event, a text after a text or after a key event
    // other than its own press, a press of a key the frame before showed held though it is up now (after a frame
    // that shows it up), and a key, text or clipboard event that came with other modifiers than those before it;
    // the requests are then those of all of them, the later ones winning.
    FrameRequests frame(InputEvents events, const Body& body);
    FrameRequests frame(const Body& body) { return frame({}, body); }

    // Moves the pointer to the centre of the widget of that label in the last frame, presses and releases the
    // button there (three frames). False, with no frame run, when the last frame had no such widget.
    bool click(std::string_view label, const Body& body, MouseButton button = MouseButton::Primary);

    // The widgets of the last frame.
    const WidgetProbe& probe() const { return probe_; }
    RecordingTextureStore& textures() { return textures_; }
    IdMemory& memory() { return memory_; }
    const InterfaceFonts& fonts() const { return fonts_; }
    ImGuiContext* gui() const { return gui_; }
    // The font atlas's texture in the recording store.
    TextureId font_atlas() const { return font_atlas_; }
    // What the next frame starts from: held state, time, frame number, window.
    FrameInput& state() { return state_; }
    // The text a Dear ImGui text field copied in the last frame.
    std::optional<std::string> take_copied_text() { return input_.take_copied_text(); }

private:
    // One frame of the toolkit's.
    FrameRequests toolkit_frame(InputEvents events, const Body& body);

    ImGuiContext* gui_ = nullptr;
    InterfaceFonts fonts_;
    RecordingTextureStore textures_;
    TextureId font_atlas_;
    IdMemory memory_;
    WidgetProbe probe_;
    GuiInput input_;
    FrameInput state_;
    // The keys the last frame showed held: those held at its end and those pressed in it.
    std::bitset<key_count> shown_down_;
};

// What the events leave held: pointer position, buttons, keys and modifiers, as the window shell tracks them.
void apply_held_state(FrameInput& state, const InputEvents& events);

}  // namespace vorlatine
