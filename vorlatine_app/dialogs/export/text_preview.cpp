#include "vorlatine_app/dialogs/export/text_preview.hpp"

#include <utility>

namespace vorlatine {

namespace {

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
    preview.text = Shared<std::string>(std::move(exported.text));
    return preview;
}

}  // namespace vorlatine
