#pragma once
// The three export formats, in the order the export dialog lists them.
#include <optional>
#include <string_view>

namespace vorlatine {

enum class ExportFormat { Png, Gif, Txt };

// "png", "gif", "txt": the preferences keyword and the file extension.
constexpr std::string_view export_format_keyword(ExportFormat format) {
    switch (format) {
        case ExportFormat::Png:
            return "png";
        case ExportFormat::Gif:
            return "gif";
        case ExportFormat::Txt:
            return "txt";
    }
    return "png";
}

constexpr std::optional<ExportFormat> export_format_from_keyword(std::string_view keyword) {
    if (keyword == "png") return ExportFormat::Png;
    if (keyword == "gif") return ExportFormat::Gif;
    if (keyword == "txt") return ExportFormat::Txt;
    return std::nullopt;
}

}  // namespace vorlatine
