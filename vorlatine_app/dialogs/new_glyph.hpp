#pragma once
// The New glyph window: adds an empty glyph to the document's font, with a
// keyboard character of the user's choice or with none.
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_core/font.hpp"

namespace vorlatine {

struct Session;
class UiContext;
struct Font;

struct NewGlyphWindow {
    std::string character;             // what the user typed
    std::optional<std::string> error;  // the font's last refusal, shown below the buttons
    bool open = false;
};

// Opens the window with an empty field and no error; a glyph stroke still open
// is ended first, so its undo step closes.
void open_new_glyph_window(NewGlyphWindow& window, Session& session);

// Whether the text may name the new glyph: empty, or one Unicode scalar value
// that is usable for a glyph and that no glyph of the font has.
bool new_glyph_text_passes(std::string_view text, const Font& font);

// While the window is open: draws it in its modal layer "new_glyph" and closes
// it after a created glyph, Cancel, Escape or a press on the backdrop.
void show_new_glyph_window(NewGlyphWindow& window, UiContext& ui, Session& session);

// The frame inside the layer; true when the window asks to close.
bool show_new_glyph_frame(NewGlyphWindow& window, UiContext& ui, Session& session);

// The window's content: heading, field, check, buttons and error.
void show_new_glyph_form(NewGlyphWindow& window, UiContext& ui, Session& session, bool& close);

// "Create glyph", enabled when the text passes, and "Cancel". A created glyph
// becomes the brush glyph; a refusal of the font becomes `error`.
void show_new_glyph_buttons(UiContext& ui, bool passes, Session& session, const std::string& character,
                            std::optional<std::string>& error, bool& close);

}  // namespace vorlatine
