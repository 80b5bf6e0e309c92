/*
 * Turns the preferences record into lines of text and back, keeps that text on disk, and decides
 * when a changed record is stored. The text begins with a header that carries a version, and each
 * later line is a key, one space and a value. Reading is lenient: unknown keys are skipped and an
 * unreadable setting keeps its default, but a different header discards the whole text. The saver
 * compares the record with the last one it saw, waits until it has stayed the same for a second,
 * and checks the stored version before it writes.
 */
#include "vorlatine_app/editor/preferences.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "vorlatine_app/files/application_folder.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

namespace {

constexpr std::string_view header = "vorlatine-preferences 1";
// Has to stay the beginning of header, so that is_newer_version finds the number of any version
// behind it.
constexpr std::string_view header_prefix = "vorlatine-preferences ";

std::string_view strip_bom(std::string_view text) {
    // Left in place, the mark would keep the first line from matching the header, and all the
    // settings would be dropped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim_end(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    return line;
}

// The lines are views into the given text and must not outlive it. A final line break adds no
// empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string_view> preference_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    text = strip_bom(text);
    while (!text.empty()) {
        const auto nl = text.find('\n');
        lines.push_back(trim_end(text.substr(0, nl)));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::optional<float> parse_finite_f32(std::string_view s) {
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        // from_chars takes no leading "+", so one is removed above. Without this test "+-1" would
        // then be read as -1.
        if (s.starts_with('-') || s.starts_with('+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The comparison with the end refuses trailing text such as "12px", and isfinite refuses "inf"
    // and "nan", which from_chars accepts.
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::pair<float, float>> parse_pair(std::string_view value) {
    // Splits at the first space, so "800 600" gives 800 and 600. With two spaces the second part
    // begins with one, which from_chars does not skip, and the pair is refused.
    const auto space = value.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    auto a = parse_finite_f32(value.substr(0, space));
    auto b = parse_finite_f32(value.substr(space + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// A decimal unsigned number with an optional leading "+".
std::optional<std::uint64_t> parse_decimal(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    // A number too large for 64 bits sets the error code, so it is refused rather than wrapped.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<bool> parse_flag(std::string_view v) {
    if (v == "1") return true;
    if (v == "0") return false;
    return std::nullopt;
}

// Has to know every keyword that right_tool_keyword writes, or a stored tool would not come back.
std::optional<Tool> parse_right_tool(std::string_view v) {
    if (v == "pencil") return Tool::Pencil;
    if (v == "eraser") return Tool::Eraser;
    if (v == "line") return Tool::Line;
    if (v == "rect") return Tool::Rectangle;
    if (v == "fill") return Tool::Fill;
    if (v == "picker") return Tool::ColorPicker;
    return std::nullopt;
}

std::string_view right_tool_keyword(Tool tool) {
    switch (tool) {
        case Tool::Pencil:
            return "pencil";
        case Tool::Line:
            return "line";
        case Tool::Rectangle:
            return "rect";
        case Tool::Fill:
            return "fill";
        case Tool::ColorPicker:
            return "picker";
        default:
            return "eraser";  // Selection and Text are not kept
    }
}

// Shortest text that reads back to the same f32, never with an exponent.
std::string number_text(float value) {
    // In fixed form the largest float takes 39 digits and the smallest positive one 47 characters,
    // so the buffer has room to spare, sign included.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    return std::string(buffer, end);
}

const char* flag_text(bool value) { return value ? "1" : "0"; }

// True when the stored text was written by a newer version of the format.
bool is_newer_version(std::string_view text) {
    const auto lines = preference_lines(text);
    if (lines.empty() || !lines[0].starts_with(header_prefix)) return false;
    auto version = parse_decimal(lines[0].substr(header_prefix.size()));
    // A version number that cannot be read counts as not newer, so such a file may be overwritten.
    return version && *version >= 2;
}

}  // namespace

std::pair<int, int> window_inner_size(const Preferences& p) {
    const auto [w, h] = p.window ? p.window->size : WindowGeometry{}.size;
    // Limited before the conversion, because turning a float beyond the range of int into an int
    // is undefined. A stored width of 20000 gives 16384.
    return {static_cast<int>(std::clamp(w, float{min_window_width}, max_window_side)),
            static_cast<int>(std::clamp(h, float{min_window_height}, max_window_side))};
}

bool is_storable_folder(const std::filesystem::path& folder) {
    // Binding to std::string works only where native paths are narrow strings, as on POSIX
    // systems.
    const std::string& text = folder.native();
    return !text.empty() && is_valid_utf8(text) && text.find_first_of("\r\n") == std::string::npos;
}

Preferences parse_preferences(std::string_view text) {
    Preferences p;
    const auto lines = preference_lines(text);
    // The whole line has to match, so text of any other version gives the default record.
    if (lines.empty() || lines[0] != header) return p;

    // The window lines count only together, after the last line. Plain values with flags: GCC 12 takes an
    // optional pair copied out of the loop for possibly uninitialised.
    std::pair<float, float> size{};
    bool size_read = false;
    std::pair<float, float> position{};
    bool position_read = false;
    bool maximized = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Only the first space separates, so a folder in last-dir may itself contain spaces.
        const auto space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (key == "grid") {
            if (auto f = parse_flag(value)) p.grid = *f;
        } else if (key == "transparency") {
            if (auto f = parse_flag(value)) p.transparency = *f;
        } else if (key == "onion") {
            if (auto f = parse_flag(value)) p.onion = *f;
        } else if (key == "looping") {
            if (auto f = parse_flag(value)) p.looping = *f;
        } else if (key == "animation-tab") {
            if (auto f = parse_flag(value)) p.animation_tab = *f;
        } else if (key == "export-loop") {
            if (auto f = parse_flag(value)) p.export_loop = *f;
        } else if (key == "window-maximized") {
            // Anything but "1" means false here, while the other flags ignore a value they cannot
            // read.
            maximized = value == "1";
        } else if (key == "window-size") {
            const auto read = parse_pair(value);
            // Set anew by each such line, so a later unreadable one withdraws an earlier good
            // size. The position works the same way.
            size_read = read.has_value();
            if (read) size = *read;
        } else if (key == "window-position") {
            const auto read = parse_pair(value);
            position_read = read.has_value();
            if (read) position = *read;
        } else if (key == "timeline-height") {
            if (auto h = parse_finite_f32(value); h && *h >= 0.0f) p.timeline_height = *h;
        } else if (key == "right-tool") {
            if (auto t = parse_right_tool(value)) p.right_tool = *t;
        } else if (key == "last-dir") {
            if (!value.empty()) p.last_dir = std::filesystem::path(std::string(value));
        } else if (key == "export-format") {
            if (auto f = export_format_from_keyword(value)) p.export_format = *f;
        } else if (key == "export-scale") {
            // The range is tested on the 64-bit number before it is narrowed; otherwise 4294967300
            // would wrap to a scale of 4.
            if (auto s = parse_decimal(value); s && *s >= 1 && *s <= max_render_scale)
                p.export_scale = static_cast<std::uint32_t>(*s);
        }
    }
    // Without a readable size, the position and the maximized flag are dropped too, and window
    // stays empty.
    if (size_read) {
        WindowGeometry w;
        // Only the minimum is applied here; the upper limit is left to window_inner_size, so the
        // record keeps a large size as stored.
        w.size = {std::max(size.first, float{min_window_width}), std::max(size.second, float{min_window_height})};
        if (position_read) w.position = position;
        w.maximized = maximized;
        p.window = w;
    }
    return p;
}

// Keys and value forms have to match what parse_preferences reads, since it silently skips a key
// it does not know.
std::string write_preferences(const Preferences& p) {
    std::string out(header);
    out += '\n';
    auto line = [&out](std::string_view key, std::string_view value) {
        out.append(key).append(" ").append(value).append("\n");
    };
    if (p.window) {
        line("window-size", number_text(p.window->size.first) + " " + number_text(p.window->size.second));
        if (p.window->position)
            line("window-position",
                 number_text(p.window->position->first) + " " + number_text(p.window->position->second));
        line("window-maximized", flag_text(p.window->maximized));
    }
    line("grid", flag_text(p.grid));
    line("transparency", flag_text(p.transparency));
    line("onion", flag_text(p.onion));
    line("looping", flag_text(p.looping));
    line("animation-tab", flag_text(p.animation_tab));
    line("timeline-height", number_text(p.timeline_height));
    line("right-tool", right_tool_keyword(p.right_tool));
    // A folder that cannot be stored is left out and the other settings are still written; the
    // next start then has no last folder.
    if (p.last_dir && is_storable_folder(*p.last_dir)) line("last-dir", p.last_dir->native());
    line("export-format", export_format_keyword(p.export_format));
    line("export-scale", std::to_string(p.export_scale));
    line("export-loop", flag_text(p.export_loop));
    return out;
}

std::optional<std::string> PreferencesFile::read_text() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set this bit, so it singles out a real read error, and
    // half-read text is not returned.
    if (in.bad()) return std::nullopt;
    // Invalid bytes are replaced instead of failing the read, so the other lines can still be
    // used.
    return to_utf8_lossy(bytes);
}

bool PreferencesFile::write_text(const std::string& text) {
    const auto folder = path_.parent_path();
    // A bare file name has no parent path, and then there is no folder to create.
    if (!folder.empty() && !create_private_folder(folder)) return false;
    return write_file_atomic(path_, std::string_view(text)).has_value();
}

Preferences load_preferences(const std::filesystem::path& path) {
    PreferencesFile file(path);
    auto text = file.read_text();
    return text ? parse_preferences(*text) : Preferences{};
}

std::optional<double> PreferencesSaver::update(const Preferences& current, double now, bool force) {
    // Every change restarts the wait: after changes at 10.0 and 10.6 seconds, nothing is written
    // before 11.6 unless force is set.
    if (current != last) {
        last = current;
        pending = true;
        changed_at = now;
    }
    if (!pending) return std::nullopt;
    if (!force && now - changed_at < 1.0) return 1.0;
    // Cleared before the store is used, so one change leads to at most one attempt to write,
    // whatever comes of it.
    pending = false;
    if (!store) return std::nullopt;
    // A file from a newer format is left as it is, and the change lasts only for this run. A text
    // that cannot be read does not stop the write.
    if (auto existing = store->read_text(); existing && is_newer_version(*existing)) return std::nullopt;
    store->write_text(write_preferences(last));
    return std::nullopt;
}

}  // namespace vorlatine
