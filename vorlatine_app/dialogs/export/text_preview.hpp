#pragma once
// The text the export dialog shows in the Txt format, made once when the
// dialog opens, with the byte span of every line so that a frame lays out only
// the visible ones.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/export_text.hpp"

namespace vorlatine {

class UiContext;

// Byte offsets of one line, its line feed excluded.
struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const LineSpan&) const = default;
};

struct TextPreview {
    Shared<std::string> text;  // handed out by the ExportText action
    std::vector<LineSpan> lines;
    LineSpan widest_line;  // the last of the lines with the most characters
    std::uint64_t unmapped = 0;
    bool scroll_to_start = true;

    static TextPreview create(TextExport exported);
};

// The visible rows [first, end) of the preview; an empty line shows as one space so that its row keeps its
// height.
void show_text_preview_rows(UiContext& ui, std::size_t first, std::size_t end, const TextPreview& preview);

// The Txt format's part of the export dialog: what the file loses, the visible lines, the size. True when
// Export is enabled (the text was made).
bool show_text_export(UiContext& ui, std::expected<TextPreview, std::string>& preview);

}  // namespace vorlatine
