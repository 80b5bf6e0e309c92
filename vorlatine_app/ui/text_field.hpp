#pragma once
// A single-line text field on a string.
#include <string>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct TextFieldResponse {
    bool lost_focus = false;  // the field gave the keyboard up in this frame
    bool submitted = false;   // ... because Enter was pressed in it
};

// `label` names the field (not shown); `width` in points. The text is selected whenever the field takes the
// keyboard, so typing replaces it; with `take_focus` it takes the keyboard from the next frame on.
TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width,
                             bool take_focus = false);

}  // namespace vorlatine
