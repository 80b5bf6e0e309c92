#pragma once
// A two-column list of rows in alternating background colours: plain text, then dimmed text, each column as wide
// as its widest cell.
#include <span>
#include <string_view>

#include "vorlatine_app/ui/context.hpp"

namespace vorlatine {

struct TableRow {
    std::string_view text;
    std::string_view weak;  // may be empty: the row keeps its place
};

void striped_table(UiContext& ui, std::string_view id, std::span<const TableRow> rows);

}  // namespace vorlatine
