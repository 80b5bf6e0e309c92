// Text entry: typed characters become the font's glyphs at the text cursor.
#include <algorithm>

#include "vorlatine_core/session/tools.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

void line_break(std::optional<TextCursor>& cursor) {
    if (!cursor) return;
    cursor->column = cursor->line_start;
    cursor->row = saturating_add(cursor->row, 1);
}

}  // namespace

void Session::type_char(char32_t ch) {
    if (!text_cursor) return;
    erase_hint.reset();
    const Glyph* glyph = document.font->glyph_for_character(ch);
    if (!glyph) return;  // a character the font lacks is skipped and the cursor stays
    const GlyphId id = glyph->id;
    const Points at{{text_cursor->column, text_cursor->row}};
    const Brush brush = brush_cells(at, id);
    if (auto op = paint_cells_op(current_frame, at, brush)) apply_edit(std::move(*op));
    // The cursor moves even when nothing was written (a locked layer, past the edge).
    text_cursor->column = saturating_add(text_cursor->column, 1);
}

void Session::type_text(std::string_view text) {
    if (left_tool != Tool::Text || !text_cursor || current_layer_locked()) return;
    end_glyph_stroke();
    record_as_one_step([&] { type_chars(text); });
}

void Session::type_chars(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\n') {
            line_break(text_cursor);
            ++pos;
        } else if (text[pos] == '\r') {
            line_break(text_cursor);
            pos += pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
        } else if (const auto ch = decode_utf8_char(text, pos)) {
            type_char(*ch);
        }
        // An ill-formed byte stands for no character and is skipped like one the font lacks.
    }
}

void Session::text_backspace() {
    if (!text_cursor || text_cursor->column <= 0) return;
    record_erase_hint(*this);
    const Points at{{text_cursor->column - 1, text_cursor->row}};
    if (auto op = erase_cells_op(current_frame, at, writes)) apply_edit(std::move(*op));
    text_cursor->column -= 1;
}

void Session::move_text_cursor(std::int32_t dx, std::int32_t dy) {
    if (!text_cursor) return;
    // The cursor may stand one past the last column, never below the last row.
    const std::int64_t column = saturating_add(text_cursor->column, dx);
    const std::int64_t row = saturating_add(text_cursor->row, dy);
    text_cursor->column = static_cast<std::int32_t>(std::clamp<std::int64_t>(column, 0, document.width));
    text_cursor->row = static_cast<std::int32_t>(std::clamp<std::int64_t>(row, 0, std::int64_t{document.height} - 1));
}

void Session::text_cursor_to_line_end() {
    if (!text_cursor) return;
    const Grid* cel = current_cel();
    if (!cel) return;
    const std::int32_t row = text_cursor->row;
    if (row >= 0 && std::uint32_t(row) < cel->height) {
        for (std::uint32_t column = cel->width; column-- > 0;) {
            if (!cel->at(column, std::uint32_t(row)).is_empty()) {
                text_cursor->column = static_cast<std::int32_t>(column) + 1;
                return;
            }
        }
    }
    text_cursor->column = text_cursor->line_start;
}

}  // namespace vorlatine
