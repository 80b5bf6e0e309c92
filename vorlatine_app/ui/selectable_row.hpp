#pragma once
// A selectable row of the available width whose text is drawn as it stands: rows are told apart by their
// index, so any text (also one holding "##" or "%", or the same text twice) is one row of its own.
#include <cstddef>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

// True when the row was clicked with the primary button this frame.
bool selectable_row(UiContext& ui, std::size_t index, std::string_view text, bool selected);

// A sense_area (ui/widgets.hpp) told apart from its neighbours by the index, whatever its label.
Response indexed_sense_area(UiContext& ui, std::size_t index, std::string_view label, Vec2 size);

}  // namespace vorlatine
