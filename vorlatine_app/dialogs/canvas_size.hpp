#pragma once
// The content of the top bar's canvas size menu: columns, rows and the Square cells choice, a note on the cell
// size, and Apply (button or Enter).
#include <cstdint>
#include <string>

namespace vorlatine {

class UiContext;

// What the cells will measure in pixels with the square choice.
std::string cell_size_note(std::uint32_t cell_width, std::uint32_t cell_height, bool square);

struct CanvasSizeFields {
    std::uint32_t& columns;
    std::uint32_t& rows;
    bool& square;
};

// True when the form is to be applied. An Enter press counts unless the menu opened in this frame or the
// Square cells box has the keyboard focus.
bool show_canvas_size_form(UiContext& ui, CanvasSizeFields fields, bool square_permitted, std::uint32_t cell_width,
                           std::uint32_t cell_height, bool opened_this_frame);

}  // namespace vorlatine
