#pragma once
// A single-line text field over a string, with no length limit, reported to the widget probe under its label.
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct TextFieldResponse {
    bool changed = false;     // the text changed in this frame
    bool lost_focus = false;  // the field gave the keyboard up in this frame
    bool submitted = false;   // ... because Enter was pressed in it
    explicit operator bool() const { return changed; }
};

struct TextFieldOptions {
    bool take_focus = false;       // the field takes the keyboard from the next frame on
    bool select_on_focus = false;  // the text is selected whenever the field takes the keyboard, so typing replaces it
    std::optional<Color32> color;  // the text's colour, else the theme's
};

// `label` names the field (not shown); `width` in points.
TextFieldResponse text_field(UiContext& ui, std::string_view label, std::string& text, float width = 200,
                             const TextFieldOptions& options = {});

}  // namespace vorlatine
