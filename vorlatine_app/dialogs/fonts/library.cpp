// Opening font files (whole reads bounded by their limit, a font text's first step in the frame, the rest on
// a worker) and listing the user font library.
#include "vorlatine_app/dialogs/fonts/library.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// Only A to Z change; bytes of other characters pass through untouched, independent of the locale.
std::string ascii_lower(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The bytes after the last dot; none for a name without one or whose only dot comes first.
std::optional<std::string_view> extension_of(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // A name ending in a dot gives an empty extension, which is not the same as none.
    return name.substr(dot + 1);
}

// How many bytes a well-formed sequence starting with `lead` has, and the range its second byte must lie in;
// 0 for a byte that starts none.
struct LeadByte {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

// The narrowed second-byte ranges are what rule out overlong forms, surrogates and values past
// U+10FFFF; later bytes need only be 0x80 to 0xBF.
LeadByte lead_byte(unsigned char b) {
    if (b < 0x80) return {1};
    if (b >= 0xC2 && b <= 0xDF) return {2};
    // A second byte below 0xA0 would encode a character under U+0800, which has a shorter form.
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b >= 0xE1 && b <= 0xEC) return {3};
    // From 0xA0 on, the sequence would be a surrogate, U+D800 to U+DFFF.
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xEE && b <= 0xEF) return {3};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    // Left over are the continuation bytes, 0xC0 and 0xC1, which could only start overlong forms,
    // and 0xF5 upwards.
    return {};
}

}  // namespace

std::uint64_t font_file_limit(std::string_view file_name) {
    return is_outline_font_path(std::filesystem::path(file_name)) ? outline_font_limit : font_text_limit;
}

std::string font_file_stem(std::string_view file_name) {
    // Without this case the last dot, at index 1, would leave the stem ".".
    if (file_name == "..") return std::string(file_name);
    const std::size_t dot = file_name.rfind('.');
    // A leading dot is part of the name, so ".ttf" stays whole, while "a.b.ttf" becomes "a.b".
    if (dot == std::string_view::npos || dot == 0) return std::string(file_name);
    return std::string(file_name.substr(0, dot));
}

// Checks one character per round and stops at the first bad one. In "ab" followed by 0xC3 and "(",
// the lead at index 2 wants a continuation byte, so the text is "invalid utf-8 sequence of 1 bytes
// from index 2"; if the input ended after 0xC3, it would be the incomplete one.
std::optional<std::string> utf8_error_text(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Font texts are mostly ASCII: eight bytes at a time while no high bit is set.
        std::uint64_t word = 0;
        // Reads whole words only, never past the end; a tail shorter than eight bytes goes through
        // the single-character check below.
        while (at + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080808080808080u) != 0) break;
            at += sizeof word;
        }
        // The words may have used up the input exactly, and bytes[at] would then lie outside it.
        if (at == bytes.size()) break;
        const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[at]));
        if (lead.length == 0) return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", at);
        // The bytes of the sequence that were fine before the first that is not.
        for (std::size_t good = 1; good < lead.length; ++good) {
            if (at + good == bytes.size()) return fmt::format("incomplete utf-8 byte sequence from index {}", at);
            const auto b = static_cast<unsigned char>(bytes[at + good]);
            // Only the second byte has a range that depends on the lead.
            const unsigned char low = good == 1 ? lead.low : 0x80;
            const unsigned char high = good == 1 ? lead.high : 0xBF;
            if (b < low || b > high) return fmt::format("invalid utf-8 sequence of {} bytes from index {}", good, at);
        }
        at += lead.length;
    }
    return std::nullopt;
}

std::string font_read_start_error(std::string_view system_error) {
    return job_start_failure_text(JobKind::FontFileRead, system_error);
}

bool is_font_library_name(std::string_view file_name) {
    const auto extension = extension_of(file_name);
    // The length is compared first, so a lowered copy is made only for extensions that could
    // match.
    return extension && extension->size() == font_extension.size() && ascii_lower(*extension) == font_extension;
}

// Returns the text to show, or none once the font is taken over. The name picks the limit and
// later the format, while the file itself is read through the unchanged path.
std::optional<std::string> FontsWindow::open_font_path(const std::filesystem::path& path, JobSpawner& spawner) {
    const std::string file_name = to_utf8_lossy(path.filename().native());
    const std::uint64_t limit = font_file_limit(file_name);
    auto bytes = read_regular_file(path, limit);
    if (!bytes) return fmt::format("{}: {}", display_path(path), bytes.error().message());
    // A file of exactly the limit passes. The shift turns bytes into MiB: 16777216 becomes 16.
    if (bytes->size() > limit) return fmt::format("{} exceeds the {} MiB limit.", "Font file", limit >> 20);
    return open_font_bytes(file_name, std::move(*bytes), spawner);
}

std::optional<std::string> FontsWindow::open_font_bytes(std::string_view file_name, std::string bytes,
                                                        JobSpawner& spawner) {
    std::string stem = font_file_stem(file_name);
    if (is_outline_font_path(std::filesystem::path(file_name))) {
        set_conversion_source(std::move(stem),
                              Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
                              spawner);
        return std::nullopt;
    }
    // Given up before the checks, so even a text that is then refused ends the earlier read.
    font_read.reset();
    if (auto error = utf8_error_text(bytes)) return error;
    auto text = std::make_shared<const std::string>(std::move(bytes));
    FontFileLoad load = FontFileLoad::create(std::move(text));
    // A text that is complete after this step becomes the candidate at once, with no worker
    // involved.
    auto first = load.step();
    if (first.is_failed()) return first.error().display();
    if (first.is_done()) {
        candidate = std::move(first.result());
        name = std::move(stem);
    } else {
        auto job = spawn_job(std::move(load), spawner);
        if (!job) return font_read_start_error(job.error());
        // The stem travels with the job; the window keeps its present name and candidate for now,
        // and apply_font_enabled is false while font_read is set.
        font_read.emplace(FontRead{std::move(*job), std::move(stem)});
    }
    // Reached only on success, so a failed open does not throw away an outline font and its
    // settings.
    source.reset();
    conversion.reset();
    message.reset();
    return std::nullopt;
}

void FontsWindow::load_library(const std::optional<std::filesystem::path>& folder) {
    // Cleared first, so that no folder, or one that cannot be listed, leaves an empty list and not
    // the old one.
    library.clear();
    if (!folder) return;
    std::error_code error;
    std::filesystem::directory_iterator entries(*folder, error);
    if (error) {
        // A folder that does not exist yet is simply an empty library and gives no message.
        if (error != std::errc::no_such_file_or_directory)
            message = fmt::format("{}: {}", display_path(*folder), error.message());
        return;
    }
    for (const std::filesystem::directory_iterator end; entries != end;) {
        const std::filesystem::directory_entry& entry = *entries;
        const std::string file_name = entry.path().filename().native();
        if (is_font_library_name(file_name)) {
            // Kept apart from the iterator's error, so that one unreadable entry sets a message
            // without ending the listing.
            std::error_code status_error;
            // Only regular files: a FIFO or a device would hang or flood the read of a click.
            const bool regular = entry.is_regular_file(status_error);
            if (status_error && status_error != std::errc::no_such_file_or_directory)
                message = fmt::format("Could not read the font library: {}", status_error.message());
            else if (regular)
                library.push_back({to_utf8_lossy(font_file_stem(file_name)), entry.path()});
        }
        // The form with an error code, since ++ would throw on a failed read of the folder.
        entries.increment(error);
        if (error) {
            message = fmt::format("Could not read the font library: {}", error.message());
            break;
        }
    }
    // Compares bytes, so "Zed" comes before "alpha". Files such as "A.vorlafont" and "A.VORLAFONT"
    // share a name and keep the order the folder gave.
    std::ranges::stable_sort(library, {}, &LibraryEntry::name);
}

std::optional<std::filesystem::path> show_font_library_list(UiContext& ui, std::string_view name,
                                                            std::span<const LibraryEntry> library) {
    std::optional<std::filesystem::path> clicked;
    for (std::size_t index = 0; index < library.size(); ++index) {
        const LibraryEntry& entry = library[index];
        // Selection goes by name alone, so entries with equal names are all highlighted.
        if (selectable_row(ui, index, entry.name, entry.name == name)) clicked = entry.path;
    }
    return clicked;
}

}  // namespace vorlatine
