/*
 * Flattens a frame into one grid of cells and writes it out row by row as text. A cell without a
 * glyph becomes a space, and a glyph without a usable character becomes '?' and is counted. Empty
 * rows are held back until a later row has text.
 */
#include "vorlatine_io/export_text.hpp"

#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

std::optional<TextExport> export_text(const Document& document, std::size_t frame) {
    const std::optional<Grid> cells = document.flatten_region(frame, 0, 0, document.width, document.height);
    if (!cells) return std::nullopt;
    const Font& font = *document.font;
    TextExport out;
    std::string row;
    std::size_t pending_empty_rows = 0;  // written only when a later row has text
    for (std::uint32_t y = 0; y < cells->height; ++y) {
        row.clear();
        for (std::uint32_t x = 0; x < cells->width; ++x) {
            const Cell& cell = cells->at(x, y);
            if (!cell.glyph) {
                row += ' ';
                continue;
            }
            const Glyph* glyph = font.glyph(cell.glyph->id);
            if (glyph && glyph->character && is_usable_character(*glyph->character)) {
                append_utf8(row, *glyph->character);
            } else {
                row += '?';
                ++out.unmapped;
            }
        }
        // For a row of spaces only, find_last_not_of returns npos; adding 1 wraps to 0, so the
        // whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        if (row.empty()) {
            ++pending_empty_rows;
            continue;
        }
        // "A", two empty rows and "B" give "A\n\n\nB\n".
        out.text.append(pending_empty_rows, '\n');
        pending_empty_rows = 0;
        out.text += row;
        out.text += '\n';
    }
    return out;
}

}  // namespace vorlatine
