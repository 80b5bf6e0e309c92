#pragma once
// The built-in fonts listed with each name written in its own font, and the four sample lines that show the
// candidate font with a dashed box for every character it lacks.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {

class UiContext;

inline constexpr std::array<std::string_view, 4> sample_lines = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "0123456789 !?@#$%&+-=()[]",
    "\u250c\u2500\u2510\u2554\u2550\u2557\u256d\u2501\u256e\u2591\u2592\u2593\u2588\u2580\u2584\u258c\u2590\u2596"
    "\u2597\u2598\u259d \u00e9\u00e0\u00e7\u00fc",
};

// Where a built-in row puts its name: device pixels per glyph pixel, the cell size and row height in points,
// and the first cell's corner, on whole device pixels.
struct BuiltinRowLayout {
    std::uint32_t scale = 1;
    Vec2 cell;
    float height = 0;
    Vec2 first_cell;
};

// max(1, floor(20 x pixels_per_point / cell_height)).
std::uint32_t builtin_glyph_scale(std::uint32_t cell_height, float pixels_per_point);
// The layout of a row of that width whose top-left corner is `at`.
BuiltinRowLayout builtin_row_layout(std::uint32_t cell_width, std::uint32_t cell_height, float pixels_per_point,
                                    Vec2 at, float width);
// "{w} × {h} · {n} glyphs".
std::string builtin_row_text(const Font& font);

// The rows of the smaller of the two lists; the index of the font clicked this frame.
std::optional<std::size_t> show_builtin_font_list(UiContext& ui, std::string_view name,
                                                  std::span<const BuiltinFont> builtin, std::span<GlyphAtlas> atlases);

// The characters of the sample lines, in order, that the font does not map; a repeated one comes again.
class MissingCharacters {
public:
    explicit MissingCharacters(Shared<Font> font) : font_(std::move(font)), rest_(sample_lines[0]) {}
    std::optional<char32_t> next();
    std::vector<char32_t> collect();

private:
    Shared<Font> font_;
    std::size_t line_ = 0;
    std::string_view rest_;
};

// What one sample cell shows.
enum class SampleCell : std::uint8_t { Missing, Glyph, Empty };
std::vector<SampleCell> sample_cells(std::string_view line, std::span<const char32_t> missing, const Font& font);

// One row of 16 x 32-point cells, one per character of the line.
void paint_sample_line(UiContext& ui, std::string_view line, std::span<const char32_t> missing,
                       const Shared<Font>& font, GlyphAtlas& atlas);

}  // namespace vorlatine
