#pragma once
// The cells of a floating selection as they would look once applied, for the
// canvas to paint over its texture: only those inside the canvas and on screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

struct FloatingCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    RgbCell look;  // colours outside the palette left out
    bool operator==(const FloatingCell&) const = default;
};

struct FloatingCells {
    std::vector<FloatingCell> cells;
    // The font the glyphs belong to: the selection's prepared font, else the document's.
    std::optional<Shared<Font>> font;
};

// Empty without a floating selection. A lifted block also covers its origin, shown as it would be after
// the move.
FloatingCells floating_cells(const Session& session, const Rect& image, Vec2 cell, const Rect& clip);

}  // namespace vorlatine
