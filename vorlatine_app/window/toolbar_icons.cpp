/*
 * Each icon is a list of figures in a 32 x 32 grid, and a table of these lists is built on first
 * use and indexed by the icon's enum value. Painting shifts the figures so that the grid's middle
 * falls on the centre of the target square, then sends each one to the painter by its kind. The
 * button first senses its area, since the hover state it gets back decides the fill and the colour
 * of the painting that follows. It keeps no state of its own: the caller passes in selection and
 * enabling and reads clicks from the returned response.
 */
#include "vorlatine_app/window/toolbar_icons.hpp"

#include <array>
#include <string>

#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

using Kind = IconFigure::Kind;

inline constexpr float icon_stroke = 1.5f;

// The points are copied into the figure's vector, so the braced list may end with the call. A
// closed outline repeats its first point at the end, because a polyline is drawn as given: New
// starts and ends at (10, 7).
IconFigure line(std::initializer_list<Vec2> points) { return {Kind::Polyline, points, 0}; }
IconFigure dot(Vec2 at, float radius) { return {Kind::Dot, {at}, radius}; }
IconFigure ring(Vec2 at, float radius) { return {Kind::Ring, {at}, radius}; }

// A dashed frame from (8, 10) to (24, 22), each dash being a separate two-point line. Dashes are 3
// long with gaps of 2, and the last one is cut short at the corner: 23 to 24 across, 20 to 22
// down. That makes 2 x 4 + 2 x 3 = 14 figures.
std::vector<IconFigure> select_figures() {
    std::vector<IconFigure> figures;
    for (const float y : {10.0f, 22.0f}) {
        // The first element spells out std::pair so that the list's type can be deduced; the
        // others then need only braces.
        for (const auto& [from, to] : {std::pair{8.0f, 11.0f}, {13.0f, 16.0f}, {18.0f, 21.0f}, {23.0f, 24.0f}}) {
            figures.push_back(line({{from, y}, {to, y}}));
        }
    }
    for (const float x : {8.0f, 24.0f}) {
        for (const auto& [from, to] : {std::pair{10.0f, 13.0f}, {15.0f, 18.0f}, {20.0f, 22.0f}}) {
            figures.push_back(line({{x, from}, {x, to}}));
        }
    }
    return figures;
}

// The frame spans x 5 to 27, and both the dots (10 to 22) and the bar (11 to 21) are centred on x
// = 16 like it.
std::vector<IconFigure> shortcuts_figures() {
    std::vector<IconFigure> figures{{Kind::RectInside, {{5, 8}, {27, 24}}, 3}};
    for (const float y : {13.0f, 17.0f}) {
        for (const float x : {10.0f, 14.0f, 18.0f, 22.0f}) figures.push_back(dot({x, y}, 0.8f));
    }
    figures.push_back(line({{11, 21}, {21, 21}}));
    return figures;
}

using FigureTable = std::array<std::vector<IconFigure>, 19>;

// Row order is the contract here: a row's position must equal the numeric value of its IconKind. A
// new icon needs its row at that position and a larger FigureTable. If only the size grows, the
// extra entry is an empty list and draws nothing.
FigureTable make_figures() {
    return {{
        // New
        {line({{10, 7}, {19, 7}, {23, 11}, {23, 25}, {10, 25}, {10, 7}}), line({{19, 7}, {19, 11}, {23, 11}})},
        // Open
        {line({{7, 10}, {13, 10}, {15, 12}, {25, 12}, {25, 24}, {7, 24}, {7, 10}}), line({{7, 15}, {25, 15}})},
        // Save
        {line({{16, 7}, {16, 20}}), line({{12, 16}, {16, 20}, {20, 16}}), line({{8, 18}, {8, 24}, {24, 24}, {24, 18}})},
        // Export
        {line({{17, 8}, {8, 8}, {8, 24}, {24, 24}, {24, 15}}), line({{15, 17}, {25, 7}}),
         line({{19, 7}, {25, 7}, {25, 13}})},
        // Undo
        {line({{12, 9}, {7, 14}, {12, 19}}), line({{7, 14}, {19, 14}, {23, 17}, {23, 21}, {20, 24}, {15, 24}})},
        // Redo
        {line({{20, 9}, {25, 14}, {20, 19}}), line({{25, 14}, {13, 14}, {9, 17}, {9, 21}, {12, 24}, {17, 24}})},
        // ZoomIn
        {ring({14, 14}, 6.5f), line({{19, 19}, {24, 24}}), line({{11, 14}, {17, 14}}), line({{14, 11}, {14, 17}})},
        // ZoomOut
        {ring({14, 14}, 6.5f), line({{19, 19}, {24, 24}}), line({{11, 14}, {17, 14}})},
        // FitToWindow
        {line({{8, 12}, {8, 8}, {12, 8}}), line({{20, 8}, {24, 8}, {24, 12}}), line({{24, 20}, {24, 24}, {20, 24}}),
         line({{12, 24}, {8, 24}, {8, 20}})},
        // Pencil
        {line({{8, 24}, {9, 19}, {20, 8}, {24, 12}, {13, 23}, {8, 24}}), line({{17, 11}, {21, 15}})},
        // Eraser
        {line({{13, 24}, {8, 19}, {18, 9}, {23, 14}, {13, 24}}), line({{12, 15}, {17, 20}}),
         line({{13, 24}, {24, 24}})},
        // Line
        {line({{9, 23}, {23, 9}}), dot({9, 23}, 2), dot({23, 9}, 2)},
        // Rectangle
        {{Kind::RectMiddle, {{8, 10}, {24, 22}}, 1}},
        // Fill
        {line({{8, 16}, {15, 9}, {22, 16}, {15, 23}, {8, 16}}), line({{12, 12}, {9, 9}}), dot({24, 22}, 1.8f)},
        // Picker
        {line({{8, 24}, {8, 21}, {18, 11}, {21, 14}, {11, 24}, {8, 24}}), line({{16, 9}, {23, 16}}),
         ring({21.5f, 10.5f}, 2.5f)},
        // Select
        select_figures(),
        // Text
        {line({{9, 10}, {9, 8}, {23, 8}, {23, 10}}), line({{16, 8}, {16, 24}}), line({{13, 24}, {19, 24}})},
        // Shortcuts
        shortcuts_figures(),
        // SwapColors
        {line({{8, 13}, {24, 13}}), line({{20, 9}, {24, 13}, {20, 17}}), line({{24, 20}, {8, 20}}),
         line({{12, 16}, {8, 20}, {12, 24}})},
    }};
}

}  // namespace

// The table is a constant that lives until the program ends, so the returned span stays valid
// after the call. The index is not checked: the enum value must be below 19.
std::span<const IconFigure> icon_figures(IconKind icon) {
    static const FigureTable table = make_figures();
    return table[static_cast<std::size_t>(icon)];
}

void paint_icon(const Painter& painter, const Rect& square, IconKind icon, Color32 color) {
    const Vec2 center = square.center();
    // Moves without scaling. In a square from (100, 50) to (132, 82) the centre is (116, 66), so
    // the point (8, 24) lands on (108, 74).
    const auto at = [&](Vec2 p) { return Vec2{center.x + p.x - 16, center.y + p.y - 16}; };
    const Stroke stroke{icon_stroke, color};
    for (const IconFigure& figure : icon_figures(icon)) {
        switch (figure.kind) {
            case Kind::Polyline: {
                std::vector<Vec2> points;
                points.reserve(figure.points.size());
                for (const Vec2 p : figure.points) points.push_back(at(p));
                painter.polyline(points, stroke);
                break;
            }
            case Kind::Dot:
                painter.circle_filled(at(figure.points[0]), figure.radius, color);
                break;
            case Kind::Ring:
                painter.circle_stroke(at(figure.points[0]), figure.radius, stroke);
                break;
            case Kind::RectMiddle:
            case Kind::RectInside:
                // Both rectangle kinds use the radius for their corners and differ only in where
                // the stroke lies relative to the edge.
                painter.rect_stroke({at(figure.points[0]), at(figure.points[1])}, figure.radius, stroke,
                                    figure.kind == Kind::RectMiddle ? StrokeKind::Middle : StrokeKind::Inside);
                break;
        }
    }
}

Response icon_button(UiContext& ui, IconKind icon, std::string_view label, std::string_view tooltip, bool selected,
                     bool enabled) {
    const Response response = sense_area(ui, label, {icon_button_size, icon_button_size}, enabled);
    // Only the painting depends on visibility; the pointer shape, the tooltip and the response are
    // handled either way.
    if (last_item_visible()) {
        const Painter painter = ui.painter();
        if (selected || response.hovered) painter.rect_filled(response.rect, 6, icon_colors::background);
        // Disabled is tested first, so a selected button that is disabled keeps the background
        // fill but has its icon drawn in the muted colour.
        const Color32 color = !enabled                       ? icon_colors::disabled
                              : selected || response.hovered ? icon_colors::active
                                                             : icon_colors::normal;
        paint_icon(painter, response.rect, icon, color);
    }
    if (enabled && response.hovered) ui.set_pointer_shape(PointerShape::PointingHand);
    hover_text(ui, tooltip);
    return response;
}

}  // namespace vorlatine
