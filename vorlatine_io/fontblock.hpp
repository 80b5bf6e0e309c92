#pragma once
// The font block (cell size, glyph headers and pixel rows) shared by font files
// and project files, its writers and readers, and the stepped font-file load.
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/job_step.hpp"
#include "vorlatine_io/text.hpp"

namespace vorlatine {

// Text read per step by the stepped loads: 512 KiB.
inline constexpr std::uint64_t load_step_bytes = 524288;
// A byte limit meaning "read to the end".
inline constexpr std::uint64_t no_byte_limit = std::numeric_limits<std::uint64_t>::max();

// The step estimate of a stepped load over a text: its length in whole steps, 1 to 4294967295.
std::uint32_t estimated_load_steps(std::size_t text_length, std::uint64_t step_bytes = load_step_bytes);
// The byte limit of a step that starts at offset: one step further, or no limit on overflow.
std::uint64_t step_byte_limit(std::uint64_t start, std::uint64_t step_bytes = load_step_bytes);
// The work amount of a step that read the text from start to end: twice its bytes, at least 1.
std::uint64_t load_step_work(std::uint64_t start, std::uint64_t end);
// Counts a Working (finished false) or Done step: the estimate stays ahead of
// the steps done until the load is done, then equals them.
void count_load_step(std::uint32_t& steps_done, std::uint32_t& steps_total, bool finished);

// A font whose glyph blocks are being read.
struct PartialFont {
    Shared<Font> font;
    std::uint64_t glyphs_left = 0;
};

// Appends "font w h n" and every glyph block to out.
void write_font_block(std::string& out, const Font& font);
// "vorlafont 1" followed by the font block.
std::string write_font_file(const Font& font);

// Reads the "font" line: the empty font and its number of glyph blocks.
std::expected<PartialFont, FormatError> read_font_header(TextLines& lines);
// Reads glyph blocks while the line at the cursor starts before byte_limit (an
// absolute offset into the text). True once every block has been read.
std::expected<bool, FormatError> read_glyphs(PartialFont& partial, TextLines& lines,
                                             std::uint64_t byte_limit = no_byte_limit);
// A whole font file in one call.
std::expected<Shared<Font>, FormatError> read_font_file(std::string_view text);

// A font file read in steps of 512 KiB of text.
class FontFileLoad {
public:
    using Step = JobStep<Shared<Font>, FormatError>;

    static FontFileLoad create(std::shared_ptr<const std::string> text);
    Step step();

    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 1;

private:
    explicit FontFileLoad(std::shared_ptr<const std::string> text);

    TextLines lines_;
    std::optional<PartialFont> partial_;
    bool finished_ = false;
};

}  // namespace vorlatine
