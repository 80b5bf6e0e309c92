#pragma once
// The top bar: file and export buttons, Undo and Redo, the document title, the canvas size menu and, at the
// right edge, the shortcuts, fit and zoom buttons with the zoom factor.
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlatine_app/canvas/target.hpp"
#include "vorlatine_app/dialogs/canvas_size_form.hpp"
#include "vorlatine_app/editor/command_slot.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

class UiContext;

// "¼×", "½×", else the shortest decimal form of the zoom followed by "×".
std::string format_zoom_label(float zoom);

// Square cells can be chosen for a font whose cells are not square, and turned off while the document is Square.
bool square_cells_permitted(std::uint32_t cell_width, std::uint32_t cell_height, CellShape shape);

// `title` is the document name with its unsaved-changes mark.
void show_top_bar(UiContext& ui, CommandSlot& slot, std::string_view title, CanvasTarget target, CanvasSizeForm& form);
void show_top_bar_view_group(UiContext& ui, CommandSlot& slot, const Session& session, float zoom);
// Its Apply resizes the canvas and sets the cell shape as one edit of the session.
void show_canvas_size_menu(UiContext& ui, CanvasTarget target, CanvasSizeForm& form);

}  // namespace vorlatine
