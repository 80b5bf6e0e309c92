// The "Save document font" section and the "Apply font" row of the Fonts window.
#include "vorlatine_app/dialogs/fonts/save.hpp"

#include <fmt/format.h>
#include <utf8proc.h>

#include <system_error>

#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/scroll_areas.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/os_file.hpp"

namespace vorlatine {

namespace {

// Unicode's White_Space characters.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Combining marks are not among these categories: a precomposed "é" counts as a letter, but the
// separate accent U+0301 does not.
bool is_letter_or_number(char32_t c) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

// For the name "Mono", k = 1 gives "Mono.vorlafont" and k = 2 gives "Mono 2.vorlafont".
std::string library_file_name(std::string_view name, std::uint32_t k) {
    return k == 1 ? fmt::format("{}.{}", name, font_extension) : fmt::format("{} {}.{}", name, k, font_extension);
}

}  // namespace

// The result is a view into the argument's bytes and must not outlive them; a name of nothing but
// white space gives an empty one.
std::string_view trim_font_save_name(std::string_view name) {
    // Characters are decoded from each end; an ill-formed byte is no white space and ends the trim.
    std::size_t begin = 0;
    while (begin < name.size()) {
        std::size_t next = begin;
        const auto c = decode_utf8_char(name, next);
        if (!c || !is_white_space(*c)) break;
        begin = next;
    }
    std::size_t end = name.size();
    while (end > begin) {
        // Steps back over continuation bytes to the start of the last character: for U+3000, three
        // bytes long, start ends at end - 3.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) --start;
        std::size_t next = start;
        const auto c = decode_utf8_char(name, next);
        // The character must reach exactly to end. For a space followed by a stray 0x80, decoding
        // from the space stops one byte short, so the trim ends there and the space stays.
        if (!c || next != end || !is_white_space(*c)) break;
        end = start;
    }
    return name.substr(begin, end - begin);
}

// Expects the name already trimmed. Dots and slashes are refused along with other punctuation, so
// "../x" fails and an accepted name is a single component inside the library folder. The limit
// counts bytes, not characters.
bool is_valid_font_save_name(std::string_view trimmed) {
    if (trimmed.empty() || trimmed.size() > max_font_save_name_bytes || !is_valid_utf8(trimmed)) return false;
    for (std::size_t at = 0; at < trimmed.size();) {
        // The dereference relies on the UTF-8 check above; the call also moves at to the next
        // character, which is why the loop has no step of its own.
        const char32_t c = *decode_utf8_char(trimmed, at);
        if (c != U' ' && c != U'-' && c != U'_' && !is_letter_or_number(c)) return false;
    }
    return true;
}

// Claims a free name by creating an empty file, then writes the font over it. Returns the path
// used, whose number may be above 1, or the text to show.
std::expected<std::filesystem::path, std::string> add_font_to_library(
    const std::optional<std::filesystem::path>& folder, std::string_view save_name, const Font& font,
    const FontFileWriter& write) {
    if (!folder) return std::unexpected(std::string(font_folder_unavailable));
    const std::string_view name = trim_font_save_name(save_name);
    // Checked before the folder is created, so a refused name leaves the disk unchanged.
    if (!is_valid_font_save_name(name)) return std::unexpected(std::string(invalid_font_name));
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) return std::unexpected(error.message());
    const std::string text = write_font_file(font);
    for (std::uint32_t k = 1; k <= max_font_name_number; ++k) {
        const std::filesystem::path path = *folder / library_file_name(name, k);
        // Only a name this save creates itself is ever written, so no file already there changes.
        auto reserved = create_new_file(path);
        if (!reserved) {
            // Only a taken name moves on to the next number; another error, such as a denied
            // permission, would most likely repeat for each of them.
            if (reserved.error().kind == IoError::AlreadyExists) continue;
            return std::unexpected(reserved.error().message());
        }
        (void)reserved->close();
        // The file at path already exists, empty, when the writer is called; a custom writer has
        // to replace it.
        auto written = write ? write(path, text) : write_file_atomic(path, text);
        if (!written) {
            (void)remove_file(path);
            // The claimed file was removed just before, so a failed write does not leave an empty
            // font to be listed in the library.
            return std::unexpected(written.error().message());
        }
        return path;
    }
    return std::unexpected(std::string(font_names_exhausted));
}

// Saves the font of the document, not the candidate shown in the window.
void add_document_font_to_library(FontsWindow& window, Session& session,
                                  const std::optional<std::filesystem::path>& folder, const FontFileWriter& write) {
    // Comes before the font is read, so that a stroke still being drawn is finished first.
    session.end_glyph_stroke();
    auto added = add_font_to_library(folder, window.save_name, *session.document.font, write);
    if (!added) {
        window.message = std::move(added.error());
        return;
    }
    // Lists the folder again, so the new file appears at its sorted place.
    window.load_library(folder);
    window.message.reset();
}

// After a conversion, changing any setting disables the button until the preview is updated or the
// setting is put back. Built-in fonts and font texts have no source and skip that comparison.
bool apply_font_enabled(const FontsWindow& window) {
    if (!window.candidate || window.font_read || window.conversion) return false;
    return !window.source || (window.preview_settings && *window.preview_settings == window.settings);
}

void show_font_name_field(UiContext& ui, std::string& save_name) {
    aligned_label(ui, "Name");
    same_line();
    text_field(ui, "Name", save_name);
}

void show_save_font_buttons(UiContext& ui, Session& session, FontsWindow& window, FontsWindowRequest& request) {
    // fonts_folder() may give none; the save then fails with font_folder_unavailable as the
    // message.
    if (button(ui, "Add to library")) add_document_font_to_library(window, session, fonts_folder());
    same_line();
    if (button(ui, "Export .vorlafont\u2026")) request = FontsWindowRequest::SaveFontFile;
}

void show_save_font_section(UiContext& ui, FontsWindow& window, Session& session, FontsWindowRequest& request) {
    show_font_name_field(ui, window.save_name);
    show_save_font_buttons(ui, session, window, request);
}

void show_apply_font_row(UiContext& ui, FontsWindow& window, Session& session, bool& fit_requested, bool& close) {
    // The candidate is tested again so that the dereference below does not depend on how a
    // disabled button behaves.
    if (button(ui, "Apply font", apply_font_enabled(window)) && window.candidate) {
        if (auto applied = session.replace_font(*window.candidate); applied) {
            fit_requested = true;
            close = true;
        } else {
            // The window stays open with the reason, as neither close nor fit_requested is set.
            window.message = applied.error().message();
        }
    }
    same_line();
    // Closing is all that happens here; a font already added to the library stays there.
    if (button(ui, "Cancel")) close = true;
}

}  // namespace vorlatine
