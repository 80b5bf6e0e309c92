#pragma once

// What a Dear ImGui frame produced, kept until the next frame to tell the window shell whether that one shows
// anything new and whether the interface is still moving. The toolkit lays out from what the frame before measured
// (window sizes from their content, hover from window rectangles, popups a frame after they open): when that
// differs from one frame to the next, the next frame may show something else even with no input.

#include <cstddef>
#include <vector>

struct ImGuiContext;

namespace vorlatine {

struct FrameChanges {
    // The draw lists differ from the previous frame's: vertices, indices, clip rectangles or textures.
    bool picture = false;
    // Hover, the active or focused widget, open popups, or a window's place, size, scroll or content extent
    // differ from the previous frame's.
    bool moving = false;
};

class FrameOutput {
public:
    // Compares the frame just rendered in `gui` (after ImGui::Render) with the one taken before and keeps it. The
    // first frame taken differs in both.
    FrameChanges take(const ImGuiContext& gui);

private:
    // Each as plain bytes, compared whole: exact, and a copy and compare of a large window's lists cost less
    // than a tenth of a millisecond.
    std::vector<std::byte> picture_;
    std::vector<std::byte> layout_;
    std::vector<std::byte> next_;
    bool taken_ = false;
};

}  // namespace vorlatine
