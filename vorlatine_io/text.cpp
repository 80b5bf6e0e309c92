/*
 * Cuts text into lines, lines into tokens at Unicode white space, and tokens into unsigned
 * numbers, turning each failure into a FormatError with a line number that starts at 1. TextLines
 * moves one cursor forward through the text, and its header, keyword and end checks all read
 * through next_line, so they must be called in the order of the file. Lines and tokens are views,
 * valid only while the text lives. LineLengthWatch applies the same length limit to text that is
 * still growing.
 */
#include "vorlatine_io/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/excerpt.hpp"

namespace vorlatine {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The byte length of the White_Space character that starts at i, or 0. Every
// multi-byte White_Space character begins with a lead byte, so a match can
// never start inside another character.
std::size_t whitespace_length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    if ((b >= 0x09 && b <= 0x0D) || b == 0x20) return 1;
    const std::size_t left = s.size() - i;
    // A character cut off by the end of the text matches nothing: a C2 as the last byte fails this
    // test, then the length test below, and gives 0.
    if (b == 0xC2 && left >= 2) return at(i + 1) == 0x85 || at(i + 1) == 0xA0 ? 2 : 0;
    if (left < 3) return 0;
    const unsigned char b1 = at(i + 1);
    const unsigned char b2 = at(i + 2);
    if (b == 0xE1) return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
    // U+2000 to U+200A are E2 80 80 to E2 80 8A; a byte below 0x80 there is no
    // continuation byte, so the three bytes are no character at all.
    if (b == 0xE2 && b1 == 0x80) return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
    if (b == 0xE2 && b1 == 0x81) return b2 == 0x9F ? 3 : 0;
    if (b == 0xE3) return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
    return 0;
}

// Takes decimal digits with one optional plus before them. An empty field, a lone plus, a minus,
// any other character or a value too large for T gives nullopt.
template <class T>
std::optional<T> parse_unsigned(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    T value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        const T digit = static_cast<T>(c - '0');
        // Tested before multiplying, because unsigned overflow would wrap silently. For 32 bits
        // and a value of 429496729, digit 5 passes, as (4294967295 - 5) / 10 is 429496729, but
        // digit 6 lowers the bound to 429496728 and is refused.
        if (value > (std::numeric_limits<T>::max() - digit) / 10) return std::nullopt;
        value = static_cast<T>(value * 10 + digit);
    }
    return value;
}

FormatError number_error(std::uint64_t line, std::string_view field) {
    return FormatError{line > 0 ? line : 1, fmt::format("`{}` is not a valid number", excerpt(field))};
}

// Characters a debug listing shows as \u{...}: controls, the separators other
// than the space, the invisible format characters and the commonest combining
// marks, which would otherwise vanish or join the quote before them.
bool escaped_in_debug(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == 0xA0 || c == 0xAD || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
        (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF)
        return true;
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE00 && c <= 0xFE0F);
}

// The message as a quoted literal with the escapes of a debug listing.
std::string quoted_debug(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        // The loop has no step of its own: decode_utf8_char moves i on, and `at` keeps where the
        // character began, for the byte escape and for copying the original bytes.
        const std::optional<char32_t> c = decode_utf8_char(s, i);
        if (!c) {
            out += "\\x";  // not UTF-8: the byte itself, in hexadecimal
            out += fmt::format("{:02x}", static_cast<unsigned char>(s[at]));
            continue;
        }
        switch (*c) {
            case U'"':
                out += "\\\"";
                break;
            case U'\\':
                out += "\\\\";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\0':
                out += "\\0";
                break;
            default:
                if (escaped_in_debug(*c))
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(*c));
                else
                    out.append(s.substr(at, i - at));
                break;
        }
    }
    return out + "\"";
}

}  // namespace

std::string FormatError::display() const { return fmt::format("line {}: {}", line, message); }

std::string FormatError::debug() const {
    return fmt::format("FormatError {{ line: {}, message: {} }}", line, quoted_debug(message));
}

// first_ is worked out from text_, and next_ from first_, so the members have to be initialised in
// this order.
TextLines::TextLines(std::string_view text, std::shared_ptr<const std::string> owner)
    : owner_(std::move(owner)),
      text_(text),
      first_(text_.starts_with(byte_order_mark) ? byte_order_mark.size() : 0),
      next_(first_) {}

TextLines TextLines::create(std::string_view text) { return TextLines(text, nullptr); }

TextLines TextLines::create(std::shared_ptr<const std::string> text) {
    // The view is taken before the pointer is moved. Moving the pointer leaves the string where it
    // is, so the view stays valid while owner_ holds it. The pointer must not be null.
    const std::string_view view = *text;
    return TextLines(view, std::move(text));
}

std::size_t TextLines::line_count() const {
    // Counts as next_line hands lines out: `a\nb\n` has three, the last one empty, and an empty
    // text has one.
    return 1 + static_cast<std::size_t>(std::ranges::count(text_.substr(first_), '\n'));
}

// After the last line next_ stands one past the size, so it is cut back to the size. The offset
// counts the bytes of a byte-order mark too.
std::uint64_t TextLines::cursor_offset() const { return std::min(next_, text_.size()); }

std::expected<std::string_view, FormatError> TextLines::next_line() {
    // Counted before anything can fail, so that an error names the line being read, even one past
    // the end.
    ++cursor_;
    if (next_ > text_.size()) return std::unexpected(error("unexpected end of file"));
    const std::size_t start = next_;
    // Searches no further than one byte past the limit, so an enormous line costs no full scan. A
    // line of exactly max_line_bytes still passes, since its line feed is the last byte in reach;
    // a carriage return counts towards the length.
    const std::string_view reach = text_.substr(start, max_line_bytes + 1);
    const std::size_t lf = reach.find('\n');
    if (lf == std::string_view::npos && reach.size() > max_line_bytes) {
        // An overlong line ends the reading: the next call reports the end of the file.
        next_ = text_.size() + 1;
        return std::unexpected(long_line_error(cursor_));
    }
    // The piece after the last line feed is a line of its own, even when empty.
    std::size_t end = lf == std::string_view::npos ? text_.size() : start + lf;
    // For a last line without a line feed this gives size + 1, the mark that nothing is left;
    // next_ equal to the size still means one empty line to come.
    next_ = end + 1;
    // Drops one carriage return at most. The test against start keeps an empty line from looking
    // at the byte before it.
    if (end > start && text_[end - 1] == '\r') --end;
    return text_.substr(start, end - start);
}

std::expected<std::vector<std::string_view>, FormatError> TextLines::expect_keyword(std::string_view keyword,
                                                                                    std::size_t n) {
    auto line = next_line();
    if (!line) return std::unexpected(std::move(line.error()));
    Tokens tokens(*line);
    const std::string_view first = tokens.next();
    if (first.empty() || first != keyword) return std::unexpected(error(fmt::format("expected `{}`", keyword)));
    // One token past n already decides the error, so a line of millions of
    // tokens is never collected.
    std::vector<std::string_view> values;
    for (std::string_view token = tokens.next(); !token.empty() && values.size() <= n; token = tokens.next())
        values.push_back(token);
    if (values.size() != n) return std::unexpected(error(fmt::format("`{}` takes {} value(s)", keyword, n)));
    return values;
}

std::expected<std::uint32_t, FormatError> TextLines::read_header(std::string_view magic, std::string_view kind,
                                                                 std::uint32_t maximum) {
    auto line = next_line();
    if (!line) return std::unexpected(std::move(line.error()));
    Tokens tokens(*line);
    const std::string_view word = tokens.next();
    // A missing version gives an empty token, which parses to nullopt and so fails like a wrong
    // first word. The version is compared with the maximum only once the first word has matched.
    const std::optional<std::uint32_t> version = parse_unsigned<std::uint32_t>(tokens.next());
    if (word != magic || !version || *version == 0)
        return std::unexpected(error(fmt::format("not a Vorlatine {} file", kind)));
    if (*version > maximum)
        return std::unexpected(
            error(fmt::format("this {} file needs a newer version of Vorlatine (format {})", kind, *version)));
    return *version;
}

std::expected<void, FormatError> TextLines::expect_end() {
    // The empty piece after a final line feed is read as a blank line, so text ending in line
    // feeds passes.
    while (next_ <= text_.size()) {
        auto line = next_line();
        if (!line) return std::unexpected(std::move(line.error()));
        if (!is_blank(*line)) return std::unexpected(error("unexpected content at the end of the file"));
    }
    return {};
}

// Each call must pass the earlier text with more added, because seen_ and line_start_ are offsets
// into it. After `ab\ncd` they are 5 and 3 and line_ is 2, so the next call searches from byte 5
// but measures the line from byte 3.
std::expected<void, FormatError> LineLengthWatch::check(std::string_view text) {
    // The first line starts past a byte-order mark, as TextLines reads it.
    if (line_ == 1 && line_start_ == 0 && text.starts_with(byte_order_mark)) line_start_ = byte_order_mark.size();
    for (std::size_t lf; (lf = text.find('\n', seen_)) != std::string_view::npos; seen_ = line_start_ = lf + 1, ++line_)
        if (lf - line_start_ > max_line_bytes) return std::unexpected(long_line_error(line_));
    seen_ = text.size();
    // The unfinished line is measured too, so text without line feeds is refused as soon as it
    // passes the limit.
    if (text.size() - line_start_ > max_line_bytes) return std::unexpected(long_line_error(line_));
    return {};
}

FormatError long_line_error(std::uint64_t line) {
    return FormatError{
        line > 0 ? line : 1,
        fmt::format("the line is longer than the longest a valid file holds ({} bytes)", max_line_bytes)};
}

// An empty result means that no token is left, since a token has at least one byte. The white
// space after a token stays in rest_ for the next call to skip.
std::string_view Tokens::next() {
    std::size_t i = 0;
    while (i < rest_.size()) {
        const std::size_t ws = whitespace_length(rest_, i);
        if (ws == 0) break;
        i += ws;
    }
    const std::size_t start = i;
    while (i < rest_.size() && whitespace_length(rest_, i) == 0) ++i;
    const std::string_view token = rest_.substr(start, i - start);
    rest_.remove_prefix(i);
    return token;
}

std::string_view trim_whitespace(std::string_view line) {
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t ws = whitespace_length(line, i); ws > 0) {
            i += ws;
            continue;
        }
        if (start == std::string_view::npos) start = i;
        // The end moves only past bytes that are not white space, so inner spaces stay and
        // trailing ones drop: ` a b ` gives start 1 and end 4, which is `a b`.
        end = ++i;
    }
    return start == std::string_view::npos ? std::string_view{} : line.substr(start, end - start);
}

bool is_blank(std::string_view line) { return trim_whitespace(line).empty(); }

std::expected<std::uint64_t, FormatError> read_count_line(TextLines& lines, std::string_view keyword) {
    auto values = lines.expect_keyword(keyword, 1);
    if (!values) return std::unexpected(std::move(values.error()));
    // The line number is asked for after the line has been read, so a bad number is reported on
    // its own line. Element 0 exists because expect_keyword succeeded with a count of 1.
    return parse_count_field(lines.line_number(), (*values)[0]);
}

std::expected<std::uint64_t, FormatError> parse_count_field(std::uint64_t line, std::string_view field) {
    if (auto value = parse_unsigned<std::uint64_t>(field)) return *value;
    return std::unexpected(number_error(line, field));
}

// 4294967296 is refused here but accepted by parse_count_field; both report a failure with the
// same message.
std::expected<std::uint32_t, FormatError> parse_u32_field(std::uint64_t line, std::string_view field) {
    if (auto value = parse_unsigned<std::uint32_t>(field)) return *value;
    return std::unexpected(number_error(line, field));
}

FormatError tag_line_error(std::uint64_t line) {
    return FormatError{line > 0 ? line : 1, "expected `tag <from> <to> <name>`"};
}

}  // namespace vorlatine
