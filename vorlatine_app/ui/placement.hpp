#pragma once
// Where the next item goes: rows of items, fixed positions, the sizes the theme gives items, per-scope spacing
// and identifier scopes for widgets that repeat.
#include <cstddef>
#include <string_view>

#include "vorlatine_app/ui/cursor.hpp"
#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

// Text of this line lines up with framed widgets beside it.
void align_text_to_frame();
// The screen position of the next item, and a new one.
Vec2 cursor_position();
void set_cursor_position(Vec2 at);
// The space left in the current area from the cursor on.
Vec2 available_space();
// The height of one line of text.
float text_line_height();
// The size of the text laid out in the interface font, lines split at '\n'.
Vec2 text_size(std::string_view text);

// The spacing between items and the padding of framed widgets inside a scope.
class SpacingScope {
public:
    SpacingScope(Vec2 item_spacing, Vec2 frame_padding);
    SpacingScope(const SpacingScope&) = delete;
    SpacingScope& operator=(const SpacingScope&) = delete;
    ~SpacingScope();
};

// Widgets inside the scope are told apart by `key` from those of other scopes with the same labels.
class IdScope {
public:
    explicit IdScope(std::size_t key);
    explicit IdScope(std::string_view key);
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
    ~IdScope();
};

}  // namespace vorlatine
