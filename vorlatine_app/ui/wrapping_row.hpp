#pragma once
// A row of widgets that wraps: Dear ImGui rows do not, so an item that would pass the right edge starts the
// next line instead.
#include <string_view>

#include "vorlatine_app/ui/cursor.hpp"

namespace vorlatine {

class WrappingRow {
public:
    WrappingRow() : right_(content_region_right()) {}

    // Before an item `width` points wide.
    void before(float width) {
        if (!first_) {
            same_line();
            if (cursor_x() + width > right_) new_line();
        }
        first_ = false;
        align_text_to_frame_padding();
    }
    void before_button(std::string_view text) { before(text_extent(text).x + 2 * frame_padding().x); }
    void before_text(std::string_view text) { before(text_extent(text).x); }

private:
    float right_;
    bool first_ = true;
};

}  // namespace vorlatine
