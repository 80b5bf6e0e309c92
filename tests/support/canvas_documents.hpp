#pragma once
// Small fonts and sessions for the texture tests, a seeded random editing step that covers what changes the
// canvas (strokes, fills, undo and redo, frame and layer switches, square previews, font replacements), and
// whole renders of a frame to compare texture copies with.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_render/reduced.hpp"

namespace vorlatine::testing {

// Glyphs 1..count with characters 'A'.., each with its own pattern, of that cell size.
inline Shared<Font> patterned_font(std::uint32_t width, std::uint32_t height, std::uint32_t count, unsigned seed) {
    Shared<Font> font = *Font::create(width, height);
    std::mt19937 random(seed);
    for (std::uint32_t id = 1; id <= count; ++id) {
        Bitmap bitmap(std::size_t{width} * height);
        for (auto& pixel : bitmap) pixel = random() % 3 == 0 ? 1 : 0;
        static_cast<void>(Font::insert_glyph(font, id, static_cast<char32_t>('A' + id - 1), std::move(bitmap)));
    }
    return font;
}

// Three frames and two layers, so that the onion skin and layer switches have something to show.
inline Session animated_session(std::uint32_t columns, std::uint32_t rows, Shared<Font> font) {
    Session setup = Session::create(*Document::create(columns, rows, std::move(font)));
    setup.add_layer();
    setup.insert_frame(false);
    setup.insert_frame(false);
    // A fresh history: undo never takes the frames and layers away again.
    return Session::create(std::move(setup.document));
}

// The whole frame as a texture at that factor holds it.
inline RenderedImage whole_render(const Document& document, std::size_t frame, bool square, std::uint32_t factor) {
    const CellShape shape = square ? CellShape::Square : CellShape::Native;
    const CellRect all{0, 0, document.width, document.height};
    if (factor < 2) return *render_region(document, frame, all, shape, 1);
    return render_reduced(document, frame, all, shape, factor)->image;
}

inline void stroke(Session& session, Tool tool, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    session.set_left_tool(tool);
    session.pointer_pressed(PointerButton::Left, x0, y0);
    session.pointer_dragged(x1, y1);
    session.pointer_released(PointerButton::Left, x1, y1);
}

// What the random editing did not keep in the session: the resize preview and the onion toggle.
struct ViewToggles {
    std::optional<ResizePreview> preview;
    bool onion = true;
};

// One seeded random change, as the interface would make it.
inline void random_edit(Session& session, ViewToggles& view, const std::vector<Shared<Font>>& fonts,
                        std::mt19937& random) {
    const auto columns = static_cast<std::int32_t>(session.document.width);
    const auto rows = static_cast<std::int32_t>(session.document.height);
    const auto any = [&](std::int32_t bound) { return static_cast<std::int32_t>(random() % bound); };
    switch (random() % 12) {
        case 0:
        case 1:
        case 2: {
            session.brush_glyph = static_cast<GlyphId>(1 + random() % 4);
            session.glyph_color = static_cast<ColorId>(random() % 8);
            const std::int32_t x = any(columns), y = any(rows);
            stroke(session, Tool::Pencil, x, y, std::clamp(x + any(7) - 3, 0, columns - 1),
                   std::clamp(y + any(7) - 3, 0, rows - 1));
            break;
        }
        case 3:
            session.background_color = static_cast<ColorId>(random() % 8);
            stroke(session, Tool::Rectangle, any(columns), any(rows), any(columns), any(rows));
            break;
        case 4: {
            const std::int32_t x = any(columns), y = any(rows);
            stroke(session, Tool::Fill, x, y, x, y);
            break;
        }
        case 5:
            stroke(session, Tool::Eraser, any(columns), any(rows), any(columns), any(rows));
            break;
        case 6:
            session.undo();
            break;
        case 7:
            session.redo();
            break;
        case 8:
            session.settle_for_timeline_edit();
            session.current_frame = random() % session.document.frames.size();
            session.add_region(ChangedRegion::all());
            break;
        case 9:
            session.current_layer = random() % session.document.layers.size();
            break;
        case 10:
            if (view.preview) {
                view.preview.reset();
            } else {
                view.preview = ResizePreview{session.document.width, session.document.height, 1, 1, true};
            }
            break;
        default:
            if (random() % 2 == 0) {
                static_cast<void>(session.replace_font(fonts[random() % fonts.size()]));
            } else {
                view.onion = !view.onion;
            }
            break;
    }
}

}  // namespace vorlatine::testing
