#pragma once

// A modal layer: a black backdrop at alpha 100 over the whole window that takes every pointer press, and a
// centred pop-up frame, as large as its content, holding the body. The dialog layer, the Fonts window and the
// New glyph window each draw one.

#include <functional>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

// Runs the body inside the layer `id` this frame. Returns whether the layer asks to close: a press that starts on
// the backdrop, or Escape without modifiers while this is the topmost layer (the one drawn last in the previous
// frame) and no menu or drop-down list is open. The layer that closes takes that Escape: no other layer reacts
// to it in this frame. `content_size`, when given, receives the size of what the body drew this frame.
bool modal_layer(UiContext& ui, std::string_view id, const std::function<void()>& body, Vec2* content_size = nullptr);

// The tallest content a modal layer's frame shows whole in a window of that height: taller content gives the
// frame a scroll bar of its own.
float modal_content_height_limit(float window_height);

// Whether a modal layer closed on this frame's Escape so far.
bool escape_taken_by_layer(UiContext& ui);

}  // namespace vorlatine
