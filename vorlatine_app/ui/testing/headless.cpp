/*
 * Drives a Dear ImGui context of its own from scripted events. frame() cuts a script into parts
 * that the toolkit can each take in one frame, and toolkit_frame() runs a part: it folds the
 * events into the held state, feeds the input, runs the body and advances the clock. The requests
 * of the parts are merged into one result. Each toolkit frame makes the driver's context current
 * and then puts the previous one back, so several drivers can take turns.
 */
#include "vorlatine_app/ui/testing/headless.hpp"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace vorlatine {

namespace {

std::size_t index(Key key) { return static_cast<std::size_t>(key); }

// The key the toolkit sees pressed by a key press or a clipboard event, which its text fields know as C, X and V.
std::optional<Key> toolkit_press(const InputEvent& event) {
    // Releases and repeats are no new press, so they yield nothing here.
    if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed && !key->repeat) return key->key;
    if (std::holds_alternative<CopyEvent>(event)) return Key::C;
    if (std::holds_alternative<CutEvent>(event)) return Key::X;
    if (std::holds_alternative<PasteEvent>(event)) return Key::V;
    return std::nullopt;
}

// The modifiers a key press, a text or a clipboard event came with.
std::optional<Modifiers> keyboard_modifiers(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed) return key->modifiers;
    if (const auto* text = std::get_if<TextEvent>(&event)) return text->modifiers;
    if (const auto* copy = std::get_if<CopyEvent>(&event)) return copy->modifiers;
    if (const auto* cut = std::get_if<CutEvent>(&event)) return cut->modifiers;
    if (const auto* paste = std::get_if<PasteEvent>(&event)) return paste->modifiers;
    return std::nullopt;
}

// Folds a later part's requests into the total: flags stay set once raised, optional values are
// replaced only when the later part has one, and the repaint delay is that of the last part.
void merge(FrameRequests& all, FrameRequests later) {
    all.cancel_close = all.cancel_close || later.cancel_close;
    all.close = all.close || later.close;
    if (later.title) all.title = std::move(later.title);
    if (later.clipboard_text) all.clipboard_text = std::move(later.clipboard_text);
    if (later.pointer_shape) all.pointer_shape = later.pointer_shape;
    all.repaint_after = later.repaint_after;
}

}  // namespace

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
            // Later events win, so a press and release in one list leave the key up; shown_down_
            // exists to remember such a key.
            state.keys_down.set(static_cast<std::size_t>(key->key), key->pressed);
            state.modifiers = key->modifiers;
        } else if (const std::optional<Modifiers> modifiers = keyboard_modifiers(event)) {
            state.modifiers = *modifiers;
        }
    }
}

HeadlessGui::HeadlessGui(int width, int height) {
    // Taken before CreateContext, which makes the new context current when there is none.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    gui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui_);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names the toolkit neither loads nor saves settings or logs on disk, so runs do
    // not affect each other.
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
    // Builds the atlas if needed, so the fonts have to be loaded by now. The pixels belong to the
    // atlas and are copied into the image below, four bytes each.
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
    FrameRequests requests;
    InputEvents part;
    bool key_in_part = false;
    bool text_in_part = false;
    bool after_key_press = false;
    std::optional<Modifiers> part_modifiers;
    // Runs the collected events as one toolkit frame and starts an empty part. The body runs once
    // per part, so one call of frame() can run it several times.
    const auto run_part = [&] {
        merge(requests, toolkit_frame(std::exchange(part, {}), body));
        key_in_part = text_in_part = after_key_press = false;
        part_modifiers.reset();
    };
    for (InputEvent& event : events) {
        const std::optional<Key> press = toolkit_press(event);
        const std::optional<Modifiers> modifiers = keyboard_modifiers(event);
        const bool text = std::holds_alternative<TextEvent>(event) || std::holds_alternative<PasteEvent>(event);
        // With equal modifiers, the script "A down, text a, B down, text b" splits before "B
        // down", giving two frames: the text right after its own press stays with it, but a second
        // press does not fit.
        if ((press && (key_in_part || text_in_part)) || (text && (text_in_part || (key_in_part && !after_key_press))) ||
            (modifiers && part_modifiers && *modifiers != *part_modifiers))
            run_part();
        if (press) {
            // A copy shows what would be held after the part so far, without changing the real
            // state before the part runs.
            FrameInput held = state_;
            apply_held_state(held, part);
            // A key the frame before showed held, though let go since, is shown up in a frame first.
            if (shown_down_.test(index(*press)) && !held.keys_down.test(index(*press))) run_part();
        }
        key_in_part = key_in_part || press || std::holds_alternative<KeyEvent>(event);
        text_in_part = text_in_part || text;
        const auto* key = std::get_if<KeyEvent>(&event);
        after_key_press = key != nullptr && key->pressed;
        if (modifiers && !part_modifiers) part_modifiers = modifiers;
        part.push_back(std::move(event));
    }
    // Runs even when nothing is left, so an empty script still gives one frame.
    run_part();
    return requests;
}

FrameRequests HeadlessGui::toolkit_frame(InputEvents events, const Body& body) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui_);
    apply_held_state(state_, events);
    shown_down_ = state_.keys_down;
    for (const InputEvent& event : events) {
        // Adds the keys that were pressed and let go within this part, and the C, X or V that
        // clipboard events stand for.
        if (const std::optional<Key> press = toolkit_press(event)) shown_down_.set(index(*press));
    }
    FrameInput input = state_;
    input.events = std::move(events);
    // Read anew each frame, since the store's limit can be changed between frames.
    input.max_texture_side = textures_.max_side();
    input_.feed(ImGui::GetIO(), input);
    probe_.clear();
    ImGui::NewFrame();
    FrameContext frame(std::move(input));
    UiContext ui(frame, textures_, memory_, fonts_, &probe_);
    body(ui);
    ImGui::Render();
    // Textures freed by the body stay alive until rendering is over.
    textures_.end_frame();
    state_.time += 1.0 / 60.0;
    ++state_.frame_number;
    // A close request is seen by one toolkit frame only, the first part of a split script.
    state_.close_requested = false;
    ImGui::SetCurrentContext(previous);
    return frame.requests();
}

bool HeadlessGui::click(std::string_view label, const Body& body, MouseButton button) {
    const ProbedWidget* widget = probe_.find(label);
    if (widget == nullptr) return false;
    // Copied out first, because the frames below clear the probe that widget points into.
    const Vec2 at = widget->rect.center();
    frame({PointerMoved{at.x, at.y}}, body);
    // Press and release get frames of their own so that the toolkit sees the button held in
    // between. Both events also replace the held modifiers with default ones.
    frame({PointerButtonEvent{at.x, at.y, button, true, {}}}, body);
    frame({PointerButtonEvent{at.x, at.y, button, false, {}}}, body);
    return true;
}

}  // namespace vorlatine
