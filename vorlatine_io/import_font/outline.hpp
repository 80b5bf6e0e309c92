#pragma once
// A glyph outline as the font parser delivers it: move, line, quadratic,
// cubic and close commands in font units, with a cap on their number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorlatine {

inline constexpr std::size_t max_glyph_commands = 8192;

enum class OutlineKind : std::uint32_t { Move = 0, Line = 1, Quadratic = 2, Cubic = 3, Close = 4 };

// Points a command carries: one for a move or line, two for a quadratic, three for a cubic.
constexpr std::size_t point_count(OutlineKind kind) {
    switch (kind) {
        case OutlineKind::Quadratic:
            return 2;
        case OutlineKind::Cubic:
            return 3;
        case OutlineKind::Close:
            return 0;
        default:
            return 1;
    }
}

struct OutlineCommand {
    OutlineKind kind = OutlineKind::Move;
    std::array<float, 6> coords{};  // control points, then the end point (x, y pairs)
};

// Extent of an outline's points, control points included, in font units.
struct OutlineBox {
    float x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// Records the parser's outline callbacks. Once max_glyph_commands are held,
// every further callback records nothing and sets the overflow flag.
class OutlineRecorder {
public:
    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float x1, float y1, float x, float y);
    void curve_to(float x1, float y1, float x2, float y2, float x, float y);
    void close();

    const std::vector<OutlineCommand>& commands() const { return commands_; }
    bool overflowed() const { return overflow_; }
    // The box of every recorded point, nothing when no point was recorded. It is
    // taken from the points themselves, never from a glyph header, so that it holds
    // everything the rasteriser is asked to draw.
    std::optional<OutlineBox> bounds() const { return bounds_; }

private:
    void record(OutlineKind kind, std::array<float, 6> coords);

    std::vector<OutlineCommand> commands_;
    std::optional<OutlineBox> bounds_;
    bool overflow_ = false;
};

}  // namespace vorlatine
