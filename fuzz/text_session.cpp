// A Text-tool session driven by a byte stream: typed and pasted text (any bytes,
// ill-formed UTF-8 included), cursor moves and clicks, copy and paste of cells,
// undo and redo, a locked layer and other cels. After every step the document
// keeps its rules and the cursor stays on the canvas's side of zero; at the end,
// undoing everything gives the first document back and redoing it the last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "vorlatine_core/session.hpp"

namespace {

using namespace vorlatine;

// Glyphs for a few ASCII characters, a two-byte and a four-byte character, the
// right-to-left mark and the replacement character; everything else is missing.
Shared<Font> text_font() {
    Shared<Font> font = *Font::create(1, 1);
    GlyphId id = 0;
    for (char32_t c : {U'#', U'a', U'b', U' ', U'\u00e9', U'\u200f', U'\ufffd', U'\U0001f600'})
        (void)Font::insert_glyph(font, id++, c, {1});
    return font;
}

// The bytes of the input, read from the front; zero once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;

    bool empty() const { return size == 0; }
    std::uint8_t next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::string_view take(std::size_t count) {
        count = std::min(count, size);
        std::string_view text(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return text;
    }
};

// A small step either way, and now and then the far ends of the range.
std::int32_t offset(std::uint8_t byte) {
    if (byte == 0x80) return std::numeric_limits<std::int32_t>::min();
    if (byte == 0x7f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int8_t>(byte) % 12;
}

// The cells of every cel and everything else the edits here can change.
bool same_content(const Document& a, const Document& b) {
    if (a.width != b.width || a.height != b.height || a.layers != b.layers || a.frames != b.frames ||
        a.cels.size() != b.cels.size() || !(*a.font == *b.font))
        return false;
    for (std::size_t i = 0; i < a.cels.size(); ++i)
        if (*a.cels[i].cells != *b.cels[i].cells) return false;
    return true;
}

void check(Session& s) {
    if (!s.document.validate()) std::abort();
    if (s.text_cursor && (s.text_cursor->column < 0 || s.text_cursor->row < 0 || s.text_cursor->line_start < 0))
        std::abort();
    // The glyph index the session keeps agrees with the cels.
    for (GlyphId glyph : {GlyphId{1}, GlyphId{7}}) {
        std::uint64_t shown = 0;
        for (const Grid& cel : s.document.cels)
            for (const Cell& cell : *cel.cells) shown += cell.glyph && cell.glyph->id == glyph;
        if (s.glyph_use_count(glyph) != shown) std::abort();
    }
}

void click(Session& s, std::int32_t x, std::int32_t y) {
    s.pointer_pressed(PointerButton::Left, x, y);
    s.pointer_released(PointerButton::Left, x, y);
}

void step(Session& s, Bytes& in) {
    switch (in.next() % 13) {
        case 0:
            s.type_text(in.take(in.next() % 24));
            break;
        case 1: {
            const std::uint32_t c = std::uint32_t{in.next()} << 16 | std::uint32_t{in.next()} << 8 | in.next();
            s.type_char(static_cast<char32_t>(c));
            break;
        }
        case 2: {
            const std::int32_t dx = offset(in.next());
            s.move_text_cursor(dx, offset(in.next()));
            break;
        }
        case 3: {
            const std::int32_t x = static_cast<std::int8_t>(in.next()) % 10;
            click(s, x, static_cast<std::int8_t>(in.next()) % 6);
            break;
        }
        case 4:
            s.undo();
            break;
        case 5:
            s.redo();
            break;
        case 6:
            s.text_backspace();
            break;
        case 7:
            s.text_cursor_to_line_end();
            break;
        case 8:
            // Copy the whole cel and paste it somewhere, then set it down.
            s.select_all();
            s.copy();
            s.deselect();
            s.paste(offset(in.next()), offset(in.next()));
            if (in.next() % 2) s.stamp_floating();
            break;
        case 9: {
            constexpr Tool tools[] = {Tool::Text, Tool::Select, Tool::Pencil, Tool::Eraser};
            s.set_left_tool(tools[in.next() % 4]);
            break;
        }
        case 10: {
            Layer layer = s.document.layers[s.current_layer];
            layer.locked = !layer.locked;
            s.set_layer_properties(layer);
            break;
        }
        case 11: {
            const std::uint8_t what = in.next();
            if (what % 4 == 0 && s.document.layers.size() < 3) s.add_layer();
            if (what % 4 == 1 && s.document.frames.size() < 3) s.insert_frame(what & 4);
            if (what % 4 == 2) s.current_frame = (what >> 2) % 4;  // may be past the last frame
            if (what % 4 == 3) s.current_layer = (what >> 2) % s.document.layers.size();
            break;
        }
        default:
            s.finish_interaction();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session s = Session::create(*Document::create(6, 4, text_font()));
    s.set_left_tool(Tool::Text);
    click(s, 1, 1);
    const Document first = s.document.clone();

    Bytes in{data, size};
    // Thirty-two steps reach every state a longer run does (the history, locked layers, floating pastes) at
    // twice the runs a second: libFuzzer's bookkeeping grows with the features one run touches.
    for (int steps = 0; steps < 32 && !in.empty(); ++steps) {
        step(s, in);
        check(s);
    }
    s.finish_interaction();
    s.close_open_step();
    check(s);
    const Document last = s.document.clone();
    const std::size_t undoable = s.history.undo_steps.size();
    for (std::size_t i = 0; i < undoable; ++i) s.undo();
    check(s);
    if (!s.history.undo_steps.empty() || !same_content(s.document, first)) std::abort();
    for (std::size_t i = 0; i < undoable; ++i) s.redo();
    check(s);
    if (!same_content(s.document, last)) std::abort();
    return 0;
}
