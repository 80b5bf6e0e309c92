#pragma once

// What the panels and dialogs draw through in one frame: the frame's input and requests, the texture store,
// the per-identifier memory, the interface fonts and, in tests, the widget probe. Dear ImGui's current
// context is the one the frame runs in.

#include <cstdint>
#include <string_view>

#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_app/ui/fonts.hpp"
#include "vorlatine_app/ui/id_memory.hpp"
#include "vorlatine_app/ui/painter.hpp"
#include "vorlatine_app/ui/probe.hpp"
#include "vorlatine_app/ui/textures.hpp"

namespace vorlatine {

class UiContext {
public:
    UiContext(FrameContext& frame, TextureStore& textures, IdMemory& memory, const InterfaceFonts& fonts,
              WidgetProbe* probe = nullptr)
        : frame_(frame), textures_(textures), memory_(memory), fonts_(fonts), probe_(probe) {}

    FrameContext& frame() { return frame_; }
    const FrameInput& input() const { return frame_.input(); }
    // Seconds since the start, at the start of this frame.
    double time() const { return frame_.time(); }
    float pixels_per_point() const { return frame_.input().pixels_per_point; }
    std::uint64_t frame_number() const { return frame_.input().frame_number; }
    std::uint32_t max_texture_side() const { return textures_.max_side(); }

    TextureStore& textures() { return textures_; }
    IdMemory& memory() { return memory_; }
    const InterfaceFonts& fonts() const { return fonts_; }

    // Whether a text field has the keyboard (as of the previous frame's widgets).
    bool keyboard_focused() const;

    void set_pointer_shape(PointerShape shape) { frame_.set_pointer_shape(shape); }
    void request_repaint() { frame_.request_repaint(); }
    void request_repaint_after(double seconds) { frame_.request_repaint_after(seconds); }

    // A painter over the current Dear ImGui window, clipped to its clip rectangle.
    Painter painter() const;
    // A painter over everything, for what lies above all windows.
    Painter foreground_painter() const;

    // Called by the widgets of the toolkit layer with their label (the accessible name), their rectangle and
    // their enabled state.
    void report_widget(std::string_view label, const Rect& rect, bool enabled) {
        if (probe_ != nullptr) probe_->record(label, rect, enabled);
    }

    // The same for the last widget placed, with its rectangle.
    void report_last_item(std::string_view label, bool enabled = true);

    void report_hover_text(std::string_view text) {
        if (probe_ != nullptr) probe_->record_hover_text(text);
    }

private:
    FrameContext& frame_;
    TextureStore& textures_;
    IdMemory& memory_;
    const InterfaceFonts& fonts_;
    WidgetProbe* probe_;
};

}  // namespace vorlatine
