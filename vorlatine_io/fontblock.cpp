/*
 * Writes and reads fonts as text: a font line with cell size and glyph count, then for each glyph
 * a line with id and character followed by its rows of '.' and '#'. Reading goes through a
 * PartialFont, which holds the font so far and the number of glyphs still due. read_font_file does
 * it in one go, while FontFileLoad spreads the same calls over steps limited by bytes. The small
 * step helpers keep the progress counters and work figures from overflowing.
 */
#include "vorlatine_io/fontblock.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/excerpt.hpp"

namespace vorlatine {

namespace {

constexpr std::uint32_t max_steps = 4294967295u;

// "-" is no character (an engaged empty optional); "U+" then hexadecimal digits,
// optionally after one '+', is a scalar value; anything else is nullopt.
std::optional<std::optional<char32_t>> parse_character(std::string_view value) {
    // Built in place: copying an empty inner optional makes GCC warn of an uninitialised read.
    if (value == "-") return std::optional<std::optional<char32_t>>(std::in_place);
    if (!value.starts_with("U+")) return std::nullopt;
    value.remove_prefix(2);
    if (value.starts_with('+')) value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    char32_t code = 0;
    for (const char c : value) {
        char32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<char32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        code = code * 16 + digit;
        // Tested after every digit, so code is at most 0x10FFFF before the next multiplication and
        // cannot overflow 32 bits. "U+00E9" goes 0, 0, 14, 14 * 16 + 9 = 233.
        if (code > 0x10FFFF) return std::nullopt;  // also keeps leading zeros of any length harmless
    }
    // Surrogates lie within the range checked above but are no scalar values.
    if (!is_scalar_value(code)) return std::nullopt;
    return std::optional<char32_t>{code};
}

// Reads one glyph line and exactly cell_height rows. The font is touched only by the insertion at
// the end, so a malformed block adds no partial glyph.
std::expected<void, FormatError> read_glyph_block(Shared<Font>& font, TextLines& lines) {
    auto values = lines.expect_keyword("glyph", 2);
    if (!values) return std::unexpected(std::move(values.error()));
    auto id = parse_u32_field(lines.line_number(), (*values)[0]);
    if (!id) return std::unexpected(std::move(id.error()));
    if (font->contains_glyph(*id)) return std::unexpected(lines.error(fmt::format("glyph {} is defined twice", *id)));
    const auto character = parse_character((*values)[1]);
    if (!character)
        return std::unexpected(lines.error(fmt::format("`{}` is not a valid character", excerpt((*values)[1]))));

    const std::uint32_t width = font->cell_width;
    Bitmap bitmap(font->pixel_count(), 0);
    for (std::uint32_t y = 0; y < font->cell_height; ++y) {
        auto line = lines.next_line();
        if (!line) return std::unexpected(std::move(line.error()));
        // Trimming accepts the two-space indent that write_font_block puts before each row.
        const std::string_view row = trim_whitespace(*line);
        const bool well_formed =
            row.size() == width && std::ranges::all_of(row, [](char c) { return c == '.' || c == '#'; });
        if (!well_formed)
            return std::unexpected(lines.error(fmt::format("a glyph row must be {} characters of `.` or `#`", width)));
        for (std::uint32_t x = 0; x < width; ++x) bitmap[std::size_t{y} * width + x] = row[x] == '#' ? 1 : 0;
    }
    if (auto inserted = Font::insert_glyph(font, *id, *character, std::move(bitmap)); !inserted)
        return std::unexpected(lines.error(inserted.error().message()));
    return {};
}

}  // namespace

std::uint32_t estimated_load_steps(std::size_t text_length, std::uint64_t step_bytes) {
    // Rounds up without adding to the length first, which could overflow: 1000 bytes at 400 per
    // step give 2 + 1 = 3. step_bytes must not be 0. An empty text still counts as one step.
    const std::uint64_t steps =
        std::uint64_t{text_length} / step_bytes + (std::uint64_t{text_length} % step_bytes != 0);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(steps, 1, max_steps));
}

std::uint64_t step_byte_limit(std::uint64_t start, std::uint64_t step_bytes) {
    // The comparison subtracts instead of adding, so it cannot wrap; a limit that would overflow
    // becomes no limit.
    return start > no_byte_limit - step_bytes ? no_byte_limit : start + step_bytes;
}

std::uint64_t load_step_work(std::uint64_t start, std::uint64_t end) {
    const std::uint64_t bytes = end > start ? end - start : 0;
    // Two units per byte, so 100 bytes report 200. The result is at least 1 even if the cursor did
    // not move, and it saturates where doubling would overflow.
    return std::max<std::uint64_t>(bytes > no_byte_limit / 2 ? no_byte_limit : bytes * 2, 1);
}

// Keeps the total ahead of the steps done while work remains: at 5 of 5, an unfinished step gives
// 6 of 7. The finishing step sets both equal, even if the estimate was higher. Both stop at
// max_steps instead of wrapping to 0.
void count_load_step(std::uint32_t& steps_done, std::uint32_t& steps_total, bool finished) {
    if (steps_done < max_steps) ++steps_done;
    if (finished)
        steps_total = steps_done;
    else
        steps_total = std::max(steps_total, steps_done < max_steps ? steps_done + 1 : max_steps);
}

void write_font_block(std::string& out, const Font& font) {
    auto it = std::back_inserter(out);
    // The glyph count comes first because the reader uses it to know where the block ends.
    fmt::format_to(it, "font {} {} {}\n", font.cell_width, font.cell_height, font.glyphs.size());
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.character)
            fmt::format_to(it, "glyph {} U+{:04X}\n", glyph.id, static_cast<std::uint32_t>(*glyph.character));
        else
            fmt::format_to(it, "glyph {} -\n", glyph.id);
        const Bitmap& bitmap = *glyph.bitmap;
        for (std::uint32_t y = 0; y < font.cell_height; ++y) {
            out += "  ";
            for (std::uint32_t x = 0; x < font.cell_width; ++x)
                out += bitmap[std::size_t{y} * font.cell_width + x] != 0 ? '#' : '.';
            out += '\n';
        }
    }
}

std::string write_font_file(const Font& font) {
    std::string out = "vorlafont 1\n";
    write_font_block(out, font);
    return out;
}

std::expected<PartialFont, FormatError> read_font_header(TextLines& lines) {
    auto values = lines.expect_keyword("font", 3);
    if (!values) return std::unexpected(std::move(values.error()));
    const std::uint64_t line = lines.line_number();
    auto width = parse_u32_field(line, (*values)[0]);
    if (!width) return std::unexpected(std::move(width.error()));
    auto height = parse_u32_field(line, (*values)[1]);
    if (!height) return std::unexpected(std::move(height.error()));
    auto count = parse_count_field(line, (*values)[2]);
    if (!count) return std::unexpected(std::move(count.error()));
    // An excessive count is refused here, before any glyph is read.
    if (*count > max_font_glyphs) return std::unexpected(lines.error(FontError{FontError::TooManyGlyphs}.message()));
    auto font = Font::create(*width, *height);
    if (!font) return std::unexpected(lines.error(font.error().message()));
    return PartialFont{std::move(*font), *count};
}

std::expected<bool, FormatError> read_glyphs(PartialFont& partial, TextLines& lines, std::uint64_t byte_limit) {
    for (; partial.glyphs_left > 0; --partial.glyphs_left) {
        // Checked only between glyphs, so a block begun before the limit is read whole and may run
        // past it. False means more glyphs remain; glyphs_left and the cursor hold the place for
        // the next call.
        if (lines.cursor_offset() >= byte_limit) return false;
        if (auto block = read_glyph_block(partial.font, lines); !block)
            return std::unexpected(std::move(block.error()));
    }
    return true;
}

std::expected<Shared<Font>, FormatError> read_font_file(std::string_view text) {
    TextLines lines = TextLines::create(text);
    if (auto header = lines.read_header("vorlafont", "font", 1); !header)
        return std::unexpected(std::move(header.error()));
    auto partial = read_font_header(lines);
    if (!partial) return std::unexpected(std::move(partial.error()));
    if (auto glyphs = read_glyphs(*partial, lines); !glyphs) return std::unexpected(std::move(glyphs.error()));
    // Text left over after the announced number of glyphs makes the file invalid.
    if (auto end = lines.expect_end(); !end) return std::unexpected(std::move(end.error()));
    return std::move(partial->font);
}

FontFileLoad::FontFileLoad(std::shared_ptr<const std::string> text)
    : steps_total(estimated_load_steps(text->size())), lines_(TextLines::create(std::move(text))) {}

FontFileLoad FontFileLoad::create(std::shared_ptr<const std::string> text) { return FontFileLoad(std::move(text)); }

FontFileLoad::Step FontFileLoad::step() {
    if (finished_) return Step::failed(lines_.error("the font was already read"));
    // Taken before the header is read, so the header's bytes count towards the first step's limit
    // and work.
    const std::uint64_t start = lines_.cursor_offset();
    // Every failure ends the load for good: the partial font is dropped, and later calls report
    // that the font was already read.
    const auto fail = [this](FormatError error) {
        finished_ = true;
        partial_.reset();
        return Step::failed(std::move(error));
    };

    // An empty partial_ means the header is still to come; the first step reads it and goes
    // straight on to the glyphs.
    if (!partial_) {
        if (auto header = lines_.read_header("vorlafont", "font", 1); !header) return fail(std::move(header.error()));
        auto partial = read_font_header(lines_);
        if (!partial) return fail(std::move(partial.error()));
        partial_ = std::move(*partial);
    }
    auto done = read_glyphs(*partial_, lines_, step_byte_limit(start));
    if (!done) return fail(std::move(done.error()));
    if (!*done) {
        count_load_step(steps_done, steps_total, false);
        return Step::working(load_step_work(start, lines_.cursor_offset()));
    }
    if (auto end = lines_.expect_end(); !end) return fail(std::move(end.error()));
    finished_ = true;
    // The font must be moved out before the reset destroys the PartialFont that holds it.
    Shared<Font> font = std::move(partial_->font);
    partial_.reset();
    count_load_step(steps_done, steps_total, true);
    return Step::done(std::move(font), load_step_work(start, lines_.cursor_offset()));
}

}  // namespace vorlatine
