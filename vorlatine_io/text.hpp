#pragma once
// The line reader shared by the project and font text formats: line splitting,
// tokens, the number rule and the one error type of both formats.
#include <algorithm>
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlatine_core/document.hpp"

namespace vorlatine {

// The longest cell token of a project: three u32 values and two ':'.
inline constexpr std::size_t max_cell_token_bytes = 3 * 10 + 2;
// The widest cel row the writer gives, in bytes before its line feed: two
// spaces, then the tokens of the widest canvas at their longest with a space
// between each two.
inline constexpr std::size_t max_row_bytes = 2 + std::size_t{max_canvas_size} * (max_cell_token_bytes + 1) - 1;
// The longest name line the writer gives: a tag line ("tag ", then its two
// frame numbers at their longest, each followed by a space) with the longest
// name. A layer line's words before its name are shorter.
inline constexpr std::size_t max_name_line_bytes =
    4 + 2 * (std::numeric_limits<std::size_t>::digits10 + 1 + 1) + max_name_bytes;
// The longest line a project or font text can hold, in bytes before its line
// feed: the longest line the writer gives, ending in a CR. Every other line of
// either format is shorter, so whatever the writer gives reads again.
inline constexpr std::size_t max_line_bytes = std::max(max_row_bytes, max_name_line_bytes) + 1;

// A problem in a project or font text, with the 1-based line it was found on.
struct FormatError {
    std::uint64_t line = 1;
    std::string message;

    std::string display() const;  // "line {}: {}"
    std::string debug() const;    // FormatError { line: ..., message: "..." }
    bool operator==(const FormatError&) const = default;
};

// A text read line by line. Lines and tokens are views into the text, so the
// text must outlive the reader; a reader made from a shared text keeps it alive.
// Lines are found as they are read, so a text of millions of short lines costs
// no memory beyond the text itself.
class TextLines {
public:
    // Borrows the text: the caller keeps it alive while the reader is used.
    static TextLines create(std::string_view text);
    // Shares the text, for stepped loads that outlive their caller's frame.
    static TextLines create(std::shared_ptr<const std::string> text);

    std::string_view text() const { return text_; }
    // The number of lines (one more than its line feeds); counted on each call.
    std::size_t line_count() const;
    std::uint64_t cursor() const { return cursor_; }
    // The 1-based number of the line read last; 1 before any line was read.
    std::uint64_t line_number() const { return cursor_ > 0 ? cursor_ : 1; }
    // The byte offset where the line at the cursor begins; the text length
    // once every line has been read.
    std::uint64_t cursor_offset() const;

    // Fails with "unexpected end of file" (numbered one past the last line)
    // when no line is left, and with long_line_error when the line is longer
    // than max_line_bytes, which ends the text; the cursor advances either way.
    // A line is looked for no further than the limit.
    std::expected<std::string_view, FormatError> next_line();
    // The next line must be the keyword followed by exactly n tokens, which are returned.
    std::expected<std::vector<std::string_view>, FormatError> expect_keyword(std::string_view keyword, std::size_t n);
    // The first line must be the magic word and a version 1 to maximum.
    std::expected<std::uint32_t, FormatError> read_header(std::string_view magic, std::string_view kind,
                                                          std::uint32_t maximum);
    // Every remaining line must be blank.
    std::expected<void, FormatError> expect_end();

    FormatError error(std::string message) const { return FormatError{line_number(), std::move(message)}; }

private:
    TextLines(std::string_view text, std::shared_ptr<const std::string> owner);

    std::shared_ptr<const std::string> owner_;
    std::string_view text_;
    std::size_t first_ = 0;  // where the first line starts: past a leading byte-order mark
    std::size_t next_ = 0;   // where the line at the cursor starts; past the text once all are read
    std::uint64_t cursor_ = 0;
};

// Watches a text that grows as it is read, so that a reader refuses a line
// longer than max_line_bytes as soon as it has that many bytes of it, with the
// error TextLines would give, rather than holding the rest of the line.
class LineLengthWatch {
public:
    // The text read so far, each call the text of the previous one and more;
    // only what it gained is looked at.
    std::expected<void, FormatError> check(std::string_view text);

private:
    std::size_t seen_ = 0;        // bytes looked at
    std::size_t line_start_ = 0;  // where the open line starts
    std::uint64_t line_ = 1;      // its 1-based number
};

// "line {}: ..." for a line longer than max_line_bytes.
FormatError long_line_error(std::uint64_t line);

// Tokens of a line: runs of text between Unicode White_Space characters.
class Tokens {
public:
    explicit Tokens(std::string_view line) : rest_(line) {}
    // The next token, or an empty view when none is left.
    std::string_view next();

private:
    std::string_view rest_;
};

// The line without White_Space at either end.
std::string_view trim_whitespace(std::string_view line);
// True when the line is empty or only White_Space.
bool is_blank(std::string_view line);

// `keyword count` as one line.
std::expected<std::uint64_t, FormatError> read_count_line(TextLines& lines, std::string_view keyword);
// Digits with at most one leading '+'; anything else or an overflow fails at max(line, 1).
std::expected<std::uint64_t, FormatError> parse_count_field(std::uint64_t line, std::string_view field);
std::expected<std::uint32_t, FormatError> parse_u32_field(std::uint64_t line, std::string_view field);
FormatError tag_line_error(std::uint64_t line);

}  // namespace vorlatine
