// Writes the small project the README's picture shows: a night village in three layers (sky, mountains,
// village) and three frames, in which the stars twinkle, a window flickers and the chimney smoke drifts.
//   readme_sample OUT.vorlatine
// scripts/readme-picture runs it, then the program on what it wrote.
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace {

using vorlatine::Cell;
using vorlatine::CellGlyph;
using vorlatine::ColorId;
using vorlatine::Grid;

constexpr std::uint32_t columns = 88, rows = 44;
constexpr std::size_t frame_count = 3;

// Colours of the default palette.
namespace ink {
constexpr ColorId white = 9, grey = 7, pale = 8, sand = 4;
constexpr ColorId night = 44, dusk = 45, violet = 50, plum = 49, rose = 55;
constexpr ColorId moon = 28, lamp = 18, ember = 17, roof = 11, wall = 20, door = 24;
constexpr ColorId far_hill = 1, near_hill = 35, meadow = 29, grass = 30, pine = 36, trunk = 24;
constexpr ColorId title = 48;
}  // namespace ink

// Block elements and shades of the built-in font.
namespace glyph {
constexpr char32_t full = U'\u2588', upper = U'\u2580', lower = U'\u2584';
constexpr char32_t light = U'\u2591', medium = U'\u2592';
// Three quarters filled, the empty quarter at the top left or the top right: the slopes of a roof or a peak.
constexpr char32_t up_right = U'\u259f', up_left = U'\u2599';
}  // namespace glyph

void put(Grid& cel, int x, int y, char32_t code, ColorId color, std::optional<ColorId> background = std::nullopt) {
    if (!cel.contains(x, y)) return;
    cel.set(x, y, Cell{CellGlyph{static_cast<vorlatine::GlyphId>(code), color}, background});
}

void fill(Grid& cel, int x, int y, ColorId background) {
    if (cel.contains(x, y)) cel.set(x, y, Cell{std::nullopt, background});
}

ColorId background_at(const Grid& cel, int x, int y) {
    return cel.at(std::uint32_t(x), std::uint32_t(y)).background.value_or(ink::night);
}

// Bands of colour from the top down, each meeting the next through a row of shade; the moon; the stars.
Grid sky(std::size_t frame) {
    Grid cel = Grid::create(columns, rows);
    struct Band {
        int from;
        ColorId color;
    };
    const Band bands[] = {{0, ink::night}, {10, ink::dusk}, {18, ink::violet}, {23, ink::plum}, {27, ink::rose}};
    for (int y = 0; y < int(rows); ++y) {
        std::size_t band = 0;
        while (band + 1 < std::size(bands) && bands[band + 1].from <= y) ++band;
        const bool seam = band + 1 < std::size(bands) && bands[band + 1].from == y + 1;
        for (int x = 0; x < int(columns); ++x) {
            if (seam)
                put(cel, x, y, glyph::medium, bands[band + 1].color, bands[band].color);
            else
                fill(cel, x, y, bands[band].color);
        }
    }
    // The moon: a disc of full blocks with half blocks at its rim and a faint halo.
    const double cx = 71.0, cy = 7.0, radius = 4.6;
    for (int y = 0; y < 14; ++y) {
        for (int x = 62; x < 81; ++x) {
            const double top = std::hypot(x + 0.5 - cx, y + 0.25 - cy);
            const double bottom = std::hypot(x + 0.5 - cx, y + 0.75 - cy);
            const ColorId ground = background_at(cel, x, y);
            if (top < radius && bottom < radius)
                put(cel, x, y, glyph::full, ink::moon);
            else if (top < radius)
                put(cel, x, y, glyph::upper, ink::moon, ground);
            else if (bottom < radius)
                put(cel, x, y, glyph::lower, ink::moon, ground);
            else if (std::min(top, bottom) < radius + 1.4)
                put(cel, x, y, glyph::light, ink::grey, ground);
        }
    }
    // Stars at fixed places away from the moon; each shines brightest in one frame of three.
    const char32_t shapes[] = {U'*', U'+', U'.'};
    std::uint32_t seed = 7;
    for (int star = 0; star < 46;) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 8) % int(columns);
        seed = seed * 1103515245u + 12345u;
        const int y = int(seed >> 8) % 24;
        if (std::hypot(x - cx, y - cy) < radius + 3) continue;
        const char32_t shape = shapes[(std::size_t(star) + frame) % 3];
        put(cel, x, y, shape, shape == U'.' ? ink::grey : ink::white, background_at(cel, x, y));
        ++star;
    }
    return cel;
}

// A height in rows for each column (a fraction of a half or more makes a half block), ground below it.
void ridge(Grid& cel, ColorId color, const std::vector<double>& heights) {
    for (int x = 0; x < int(columns); ++x) {
        const double h = heights[std::size_t(x)];
        const int top = int(std::floor(h));
        // A glyph without a background shows the topmost background of all layers, so the ridge behind in the same
        // cel keeps showing above a half block.
        put(cel, x, top, h - top >= 0.5 ? glyph::lower : glyph::full, color,
            cel.contains(x, top) ? cel.at(std::uint32_t(x), std::uint32_t(top)).background : std::nullopt);
        for (int y = top + 1; y < int(rows); ++y) fill(cel, x, y, color);
    }
}

double bump(int x, double centre, double width) { return std::exp(-std::pow((x - centre) / width, 2)); }

Grid mountains() {
    Grid cel = Grid::create(columns, rows);
    std::vector<double> far, near;
    for (int x = 0; x < int(columns); ++x) {
        far.push_back(25.0 - 9.0 * bump(x, 20, 8) - 6.5 * bump(x, 47, 7) - 3.0 * bump(x, 84, 6) -
                      1.2 * std::sin(x * 0.55));
        near.push_back(31.0 - 1.8 * std::sin(x * 0.11 + 1.0) - 0.9 * std::sin(x * 0.37));
    }
    ridge(cel, ink::far_hill, far);
    // Snow on the two high peaks: the column of each summit and the slopes beside it.
    for (const int peak : {20, 47}) {
        int summit = peak;
        for (int x = peak - 3; x <= peak + 3; ++x)
            if (far[std::size_t(x)] < far[std::size_t(summit)]) summit = x;
        const int top = int(std::floor(far[std::size_t(summit)]));
        for (int depth = 0; depth < 3; ++depth) {
            const int y = top + depth;
            put(cel, summit - depth - 1, y, glyph::up_right, ink::pale, ink::far_hill);
            for (int x = summit - depth; x <= summit + depth; ++x) put(cel, x, y, glyph::full, ink::pale);
            put(cel, summit + depth + 1, y, glyph::up_left, ink::pale, ink::far_hill);
        }
        put(cel, summit, top - 1, glyph::lower, ink::pale, background_at(cel, summit, top - 1));
    }
    ridge(cel, ink::near_hill, near);
    return cel;
}

void pine(Grid& cel, int x, int ground, int height) {
    put(cel, x, ground - height - 1, glyph::lower, ink::pine);
    for (int y = ground - height; y < ground - 1; ++y) {
        const int spread = 1 + (y - (ground - height)) / 2;
        put(cel, x - spread, y, glyph::up_right, ink::pine);
        for (int across = x - spread + 1; across < x + spread; ++across) put(cel, across, y, glyph::full, ink::pine);
        put(cel, x + spread, y, glyph::up_left, ink::pine);
    }
    put(cel, x, ground - 1, glyph::full, ink::trunk);
}

void sign(Grid& cel, int left, int top, std::u32string_view word) {
    const int right = left + int(word.size()) + 1;
    for (int x = left; x <= right; ++x) {
        const bool end = x == left || x == right;
        put(cel, x, top, end ? (x == left ? U'\u250c' : U'\u2510') : U'\u2500', ink::pale, ink::door);
        put(cel, x, top + 2, end ? (x == left ? U'\u2514' : U'\u2518') : U'\u2500', ink::pale, ink::door);
        if (end)
            put(cel, x, top + 1, U'\u2502', ink::pale, ink::door);
        else
            put(cel, x, top + 1, word[std::size_t(x - left - 1)], ink::title, ink::door);
    }
    for (int y = top + 3; y < top + 5; ++y) put(cel, (left + right) / 2, y, glyph::full, ink::door);
}

Grid village(std::size_t frame) {
    Grid cel = Grid::create(columns, rows);
    constexpr int meadow_top = 33;
    // The meadow, with tufts of grass.
    for (int x = 0; x < int(columns); ++x) put(cel, x, meadow_top - 1, glyph::lower, ink::meadow);
    for (int y = meadow_top; y < int(rows); ++y) {
        for (int x = 0; x < int(columns); ++x) {
            if ((x * 7 + y * 13) % 11 == 0)
                put(cel, x, y, U'"', ink::grass, ink::meadow);
            else if ((x * 5 + y * 3) % 17 == 0)
                put(cel, x, y, U',', ink::grass, ink::meadow);
            else
                fill(cel, x, y, ink::meadow);
        }
    }
    // A path from the door down to the bottom edge.
    for (int y = meadow_top; y < int(rows); ++y) {
        const int middle = 60 - int(std::round(6.0 * std::sin((y - meadow_top) * 0.3)));
        for (int x = middle - 1; x <= middle + (y - meadow_top) / 4; ++x)
            put(cel, x, y, glyph::light, ink::sand, ink::meadow);
    }
    for (const auto& [x, height] : {std::pair{5, 6}, {11, 8}, {17, 5}, {36, 7}, {42, 5}, {79, 8}, {85, 6}})
        pine(cel, x, meadow_top, height);

    // The house: a roof of slopes, walls, a door and two windows.
    const int left = 52, right = 68, eaves = 27, ground = meadow_top;
    for (int y = eaves - 5; y < eaves; ++y) {
        const int inset = y - (eaves - 5);
        put(cel, left + 4 - inset, y, glyph::up_right, ink::roof);
        put(cel, right - 4 + inset, y, glyph::up_left, ink::roof);
        for (int x = left + 5 - inset; x < right - 4 + inset; ++x) put(cel, x, y, glyph::full, ink::roof);
    }
    for (int y = eaves; y < ground; ++y)
        for (int x = left + 1; x < right; ++x) fill(cel, x, y, ink::wall);
    // The chimney and its smoke, which drifts one cell right and back.
    const int chimney = right - 4;
    for (int y = eaves - 6; y < eaves - 3; ++y) put(cel, chimney, y, glyph::full, ink::wall);
    put(cel, chimney, eaves - 7, glyph::lower, ink::wall);
    const char32_t puffs[] = {U'o', U'\u00b0', U'\u00b7', U'\u00b7'};
    for (int puff = 0; puff < 4; ++puff)
        put(cel, chimney + puff + (frame == 1 ? 1 : 0), eaves - 8 - puff, puffs[puff], ink::grey);
    // Windows: the left one flickers as a fire would.
    const ColorId flicker[] = {ink::lamp, ink::ember, ink::lamp};
    const auto window = [&](int x, ColorId light) {
        for (int across = x; across < x + 3; ++across) {
            put(cel, across, eaves + 1, glyph::full, light);
            put(cel, across, eaves + 2, glyph::upper, light, ink::wall);
            put(cel, across, ground, glyph::light, ink::lamp, ink::meadow);
        }
    };
    window(left + 2, flicker[frame]);
    window(right - 4, ink::lamp);
    for (int y = eaves + 2; y < ground; ++y) {
        put(cel, left + 7, y, glyph::full, ink::door);
        put(cel, left + 8, y, glyph::full, ink::door);
    }
    put(cel, left + 8, eaves + 4, U'\u00b7', ink::lamp, ink::door);

    sign(cel, 14, 36, U"VORLATINE");
    return cel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: readme_sample OUT.vorlatine\n", stderr);
        return 2;
    }
    using namespace vorlatine;
    std::vector<Layer> layers{{"Sky", true, false}, {"Mountains", true, false}, {"Village", true, false}};
    std::vector<Frame> frames(frame_count, Frame{400});
    std::vector<Grid> cels;
    const Grid hills = mountains();
    for (std::size_t frame = 0; frame < frame_count; ++frame) {
        cels.push_back(sky(frame));
        cels.push_back(hills);
        cels.push_back(village(frame));
    }
    auto document = Document::from_parts(columns, rows, CellShape::Native, default_palette(),
                                         builtin_fonts().front().font, std::move(layers), std::move(frames),
                                         {Tag{"Twinkle", 0, frame_count - 1}}, std::move(cels));
    if (!document) {
        fmt::print(stderr, "readme_sample: {}\n", document.error().message());
        return 1;
    }
    if (auto written = write_file_atomic(argv[1], write_project(*document)); !written) {
        fmt::print(stderr, "readme_sample: cannot write {}\n", argv[1]);
        return 1;
    }
    return 0;
}
