#pragma once
// The large project of the opening and start-up measurements: 1024 x 1024 cells of 8 x 16 pixels, 4 layers drawn
// alike (random_drawing) and 10 frames, each frame's cels of their own (40 distinct cels).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "render_sample.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine::bench {

inline constexpr std::uint32_t large_project_side = 1024;
inline constexpr std::size_t large_project_frames = 10;

inline Document large_project() {
    Document document = random_drawing(large_project_side, large_project_side, 8, 16, 4);
    const std::vector<Grid> first = document.cels;
    for (std::size_t f = 1; f < large_project_frames; ++f) {
        document.frames.push_back(Frame{100});
        for (Grid cel : first) {
            // One cell differs, so that no cel is shared with another frame's.
            std::vector<Cell>& cells = cel.cells.make_mut();
            cells[f].background = static_cast<ColorId>(f);
            document.cels.push_back(std::move(cel));
        }
    }
    return document;
}

}  // namespace vorlatine::bench
