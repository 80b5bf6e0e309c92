/*
 * Draws the New glyph window and adds the glyph to the document's font. Each frame the form reads
 * the field, checks its text against the current font and passes the verdict to the buttons; a
 * created glyph or Cancel sets the close flag, which travels back up through the frame to the
 * window. A refusal by the session stays in the window as its error.
 */
#include "vorlatine_app/dialogs/new_glyph.hpp"

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

constexpr float field_width = 220;

// The text's only character, none for an empty text; the text passed the check.
std::optional<char32_t> only_character(std::string_view text) {
    std::size_t at = 0;
    // Empty text is a valid choice: it makes a glyph that no keyboard character is tied to.
    if (text.empty()) return std::nullopt;
    return decode_utf8_char(text, at);
}

}  // namespace

void open_new_glyph_window(NewGlyphWindow& window, Session& session) {
    session.end_glyph_stroke();
    window.character.clear();
    window.error.reset();
    window.open = true;
}

bool new_glyph_text_passes(std::string_view text, const Font& font) {
    if (text.empty()) return true;
    std::size_t at = 0;
    // Decoding moves `at` past the character read, so any text left over means more than one
    // character. "é" as one code point takes 2 bytes and ends at 2, the size of the text.
    const std::optional<char32_t> c = decode_utf8_char(text, at);
    // Counted in characters, not bytes: "é" is one, "e" with a combining accent two.
    if (!c || at != text.size()) return false;
    return is_usable_character(*c) && !font.character_map.contains(*c);
}

void show_new_glyph_buttons(UiContext& ui, bool passes, Session& session, const std::string& character,
                            std::optional<std::string>& error, bool& close) {
    const auto clicked = button_row(ui, {RowButton{"Create glyph", passes}, RowButton{"Cancel"}});
    if (clicked == "Cancel") close = true;
    if (clicked != "Create glyph") return;
    // The text needs no second check here, since the button is enabled only when it passed this
    // frame.
    const auto added = session.add_blank_glyph(only_character(character));
    if (!added) {
        error = added.error().message();
        // Returning before `close` is set keeps the window open with the typed text, so the user
        // can change it and try again.
        return;
    }
    session.brush_glyph = *added;
    close = true;
}

void show_new_glyph_form(NewGlyphWindow& window, UiContext& ui, Session& session, bool& close) {
    heading(ui, "New glyph");
    label(ui, "Character (optional)");
    text_field(ui, "Character", window.character, field_width);
    weak_label(ui, "Leave empty for a drawing symbol without a keyboard character.");
    // Checked after the field is drawn, so the verdict covers this frame's typing.
    const bool passes = new_glyph_text_passes(window.character, *session.document.font);
    if (!passes) label(ui, "Use one unassigned, printable character.");
    show_new_glyph_buttons(ui, passes, session, window.character, window.error, close);
    // Drawn after the buttons, so a refusal shows in the same frame as the click.
    if (window.error) label(ui, *window.error);
}

bool show_new_glyph_frame(NewGlyphWindow& window, UiContext& ui, Session& session) {
    bool close = false;
    const bool dismissed = modal_layer(ui, "new_glyph", [&] { show_new_glyph_form(window, ui, session, close); });
    return close || dismissed;
}

void show_new_glyph_window(NewGlyphWindow& window, UiContext& ui, Session& session) {
    if (!window.open) return;
    // The text and the error stay until the next opening clears them.
    if (show_new_glyph_frame(window, ui, session)) window.open = false;
}

}  // namespace vorlatine
