#pragma once
// The 32 x 32 icon buttons of the top bar, the tools panel and the colour column, drawn from lines,
// rectangles and circles.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vorlatine_app/editor/icon_kind.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/painter.hpp"

namespace vorlatine {

inline constexpr float icon_button_size = 32.0f;

namespace icon_colors {
inline constexpr Color32 normal = colors::text;
inline constexpr Color32 active = colors::accent;               // selected or hovered
inline constexpr Color32 disabled = Color32{90, 99, 108, 102};  // muted text at 40 %
inline constexpr Color32 background = colors::raised_fill;      // selected or hovered
}  // namespace icon_colors

// One figure of an icon, in the coordinates of a 32 x 32 square with (16,16) at its centre.
struct IconFigure {
    enum class Kind : std::uint8_t {
        Polyline,    // points, stroked 1.5 wide
        Dot,         // filled circle at points[0]
        Ring,        // circle outline at points[0]
        RectMiddle,  // outline from points[0] to points[1], stroke centred on the edge
        RectInside,  // the same with the stroke inside the edge
    };
    Kind kind = Kind::Polyline;
    std::vector<Vec2> points;
    float radius = 0;  // circles; corner radius of rectangles
};

// The figures of an icon, in drawing order.
std::span<const IconFigure> icon_figures(IconKind icon);

// Draws the icon centred in the square, at its size in points whatever the square's size.
void paint_icon(const Painter& painter, const Rect& square, IconKind icon, Color32 color);

// A 32 x 32 button at the layout's position. A disabled one senses hovering only: it shows the hover fill
// but never reports a click.
Response icon_button(UiContext& ui, IconKind icon, std::string_view label, std::string_view tooltip, bool selected,
                     bool enabled);

}  // namespace vorlatine
