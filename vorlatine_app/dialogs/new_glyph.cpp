#include "vorlatine_app/dialogs/new_glyph.hpp"

#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

void show_new_glyph_window(NewGlyphWindow& window, UiContext& ui) {
    if (!window.open) return;
    bool cancel = false;
    const bool close = modal_layer(ui, "new_glyph", [&] {
        heading(ui, "New glyph");
        cancel = button(ui, "Cancel");
        if (window.error) plain_text(*window.error);
    });
    if (cancel || close) window.open = false;
}

}  // namespace vorlatine
