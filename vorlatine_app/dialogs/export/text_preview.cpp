/*
 * Splits the exported text into line spans once and then draws just the rows that the scroll area
 * asks for. TextPreview::create also picks the widest line, so that show_text_export can size the
 * scroll content by measuring a single line. The spans are byte offsets into the shared text and
 * hold only as long as that text is unchanged.
 */
#include "vorlatine_app/dialogs/export/text_preview.hpp"

#include <fmt/format.h>

#include <utility>

#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"

namespace vorlatine {

namespace {

constexpr float text_preview_width = 420;
constexpr float text_preview_height = 200;

// Counts the bytes that are not UTF-8 continuation bytes (80 to BF), which gives one for each
// character: the three bytes 61 C3 A9 count as two.
std::size_t character_count(std::string_view line) {
    std::size_t count = 0;
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || byte > 0xBF) ++count;
    }
    return count;
}

}  // namespace

TextPreview TextPreview::create(TextExport exported) {
    TextPreview preview;
    const std::string& text = exported.text;
    // No line after a final line feed: an empty text has none.
    std::size_t widest = 0;
    // For "ab\n\nc\n" the spans are [0, 2), [3, 3) and [4, 5); the start then reaches the size, 6,
    // and the loop ends without a fourth line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const LineSpan span{start, end};
        const std::size_t count = character_count(std::string_view(text).substr(start, end - start));
        if (preview.lines.empty() || count >= widest) {
            widest = count;
            preview.widest_line = span;
        }
        preview.lines.push_back(span);
        start = end + 1;
    }
    preview.unmapped = exported.unmapped;
    // Moved last, since the loop above reads it through a reference. Offsets survive the move
    // where pointers or views might not.
    preview.text = Shared<std::string>(std::move(exported.text));
    return preview;
}

void show_text_preview_rows(UiContext& ui, std::size_t first, std::size_t end, const TextPreview& preview) {
    const std::string_view text = *preview.text;
    for (std::size_t row = first; row < end && row < preview.lines.size(); ++row) {
        const LineSpan line = preview.lines[row];
        monospace_label(
            ui, line.start == line.end ? std::string_view(" ") : text.substr(line.start, line.end - line.start));
    }
}

bool show_text_export(UiContext& ui, std::expected<TextPreview, std::string>& exported) {
    if (!exported) {
        label(ui, exported.error());
        return false;
    }
    TextPreview& preview = *exported;
    label(ui, "Characters only: colors and glyph drawings are not exported.");
    label(ui, "Readers see it in their own font.");
    if (preview.unmapped > 0)
        label(ui, fmt::format("Glyphs without a character: {} cell(s), written as {}", preview.unmapped, '?'));
    if (preview.lines.empty()) {
        weak_label(ui, "No characters: the file will be empty.");
    } else {
        ImFont* font = ui.fonts().monospace;
        const std::string_view text = *preview.text;
        const float row_height = painted_text_size(" ", font, monospace_text_size).y;
        const LineSpan widest = preview.widest_line;
        const float width =
            painted_text_size(text.substr(widest.start, widest.end - widest.start), font, monospace_text_size).x;
        const std::size_t rows = preview.lines.size();
        // Has to agree with the rows laid out below, spacing included: 3 rows of 14 points with a
        // spacing of 4 take 42 + 8 = 50. There is at least one row here, so rows - 1 cannot wrap.
        const float height = static_cast<float>(rows) * row_height + static_cast<float>(rows - 1) * item_spacing().y;
        const Vec2 content{width, height};
        const Vec2 size =
            content_fitted_size(content, {text_preview_width, text_preview_height}, {text_preview_width, 64});
        viewport_scroll_area("text-export-preview", content, size, preview.scroll_to_start, [&](const Rect&) {
            rows_in_scroll_area(rows, row_height, [&](std::size_t first, std::size_t end) {
                show_text_preview_rows(ui, first, end, preview);
            });
        });
        // The jump to the start happens once; left set, it would undo the user's scrolling in
        // every frame.
        preview.scroll_to_start = false;
    }
    label(ui, fmt::format("{} bytes", preview.text->size()));
    // An empty text also counts as made, so an empty file can be exported.
    return true;
}

}  // namespace vorlatine
