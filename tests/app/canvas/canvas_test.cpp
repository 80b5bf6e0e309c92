// One canvas frame inside the main window, through headless frames: clicks and drags reach the Session as
// strokes, and nothing does while the animation plays or the canvas size menu is open; and the picture drawn,
// read back from the frame's draw data and the recording store, is the frame's render at the view's scale.
#include "vorlatine_app/canvas/canvas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "support/box_average.hpp"
#include "support/canvas_documents.hpp"
#include "support/cel_changes.hpp"
#include "support/main_window.hpp"
#include "vorlatine_app/canvas/border_resize.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/window/top_bar.hpp"

namespace vorlatine {
namespace {

using testing::CellList;
using testing::changed_cells;
using testing::MainWindow;

// Main window with the Pencil chosen and a brush glyph ensured, so that a click has something to
// paint. The helpers below send their input through frame() and work out positions from what the
// last frame placed, so a test that changes the view needs a frame before it asks for a position
// again.
struct CanvasWindow : MainWindow {
    CanvasWindow() {
        session().set_left_tool(Tool::Pencil);
        session().ensure_brush_glyph();
        // The first frame cannot fit; the second does.
        frame();
        frame();
    }

    // Where the image lies on screen, from the canvas area and the view as the frame placed them.
    Rect image() {
        // The probe knows the canvas by what the last frame drew. ASSERT_* cannot be used in a
        // function that returns a value, hence the EXPECT and the empty rectangle when the canvas
        // is missing.
        const ProbedWidget* canvas = gui.probe().find("Canvas");
        EXPECT_NE(canvas, nullptr);
        if (canvas == nullptr) return {};
        const CanvasView& view = editor().document.canvas_view;
        const Document& document = session().document;
        const auto [width, height] = full_image_size(document, document.cell_shape == CellShape::Square);
        const float pixels_per_point = gui.state().pixels_per_point;
        // Pan and zoom are read after the frame, so any adjustment the canvas made to them is
        // already in the result.
        return image_rect(canvas->rect, view.pan,
                          image_size_points({float(width), float(height)}, view.zoom, pixels_per_point),
                          pixels_per_point);
    }

    // The centre of cell (x, y) on screen, from the canvas area and the view as the frame placed them.
    Vec2 cell_centre(std::int32_t x, std::int32_t y) {
        const Rect placed = image();
        const Vec2 cell = cell_size(placed, session().document.width, session().document.height);
        // The half puts the point in the middle of the cell, away from its borders: with the image
        // at x = 100 and cells 8 wide, cell 5 gives 100 + 5.5 * 8 = 144.
        return {placed.min.x + (float(x) + 0.5f) * cell.x, placed.min.y + (float(y) + 0.5f) * cell.y};
    }

    static PointerButtonEvent button(Vec2 at, bool pressed) {
        return {.x = at.x, .y = at.y, .button = MouseButton::Primary, .pressed = pressed, .modifiers = {}};
    }

    void click_cell(std::int32_t x, std::int32_t y) {
        // The position is worked out once, before the three frames, so press and release fall on
        // the same point. The move has a frame of its own, so the pointer is already over the cell
        // when the button goes down.
        const Vec2 at = cell_centre(x, y);
        frame({PointerMoved{at.x, at.y}});
        frame({button(at, true)});
        frame({button(at, false)});
    }

    void drag(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        // Both ends are taken before any input is sent. The pointer then jumps from one to the
        // other in a single frame, so the cells between them can only come from the canvas joining
        // the two positions.
        const Vec2 from = cell_centre(x0, y0), to = cell_centre(x1, y1);
        frame({PointerMoved{from.x, from.y}});
        frame({button(from, true)});
        frame({PointerMoved{to.x, to.y}});
        frame({button(to, false)});
    }

    // Returned by value, so a copy kept as `before` stays as it was while later strokes edit the
    // document. The cel at (0, 0) must exist, since the pointer is dereferenced unchecked.
    Grid cel() const { return *scripted.editor.document.session.document.cel(0, 0); }
};

TEST(Canvas, AClickPaintsTheCellUnderThePointerAsOneUndoStep) {
    CanvasWindow window;
    const Grid before = window.cel();
    window.click_cell(5, 3);
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{5, 3}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
    EXPECT_EQ(window.editor().document.canvas_view.hovered_cell, (HoveredCell{5, 3}));
    EXPECT_EQ(window.session().gesture, std::nullopt);
}

TEST(Canvas, APressAndReleaseWithinOneFrameIsStillAClick) {
    CanvasWindow window;
    const Grid before = window.cel();
    const Vec2 at = window.cell_centre(7, 2);
    window.frame({PointerMoved{at.x, at.y}});
    // Both button changes arrive in one frame's input, so no frame in between shows the button
    // held; the stroke has to begin and end within this one.
    window.frame({CanvasWindow::button(at, true), CanvasWindow::button(at, false)});
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{7, 2}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
}

TEST(Canvas, ADragDrawsALineAsOneUndoStep) {
    CanvasWindow window;
    const Grid before = window.cel();
    window.drag(2, 4, 6, 4);
    // The pointer was only ever at x = 2 and x = 6; cells 3, 4 and 5 are the joined part of the
    // line.
    EXPECT_EQ(changed_cells(before, window.cel()), (CellList{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}));
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
}

TEST(Canvas, WhilePlaybackRunsThePointerReachesNothingButTheViewStillTracksIt) {
    CanvasWindow window;
    window.editor().workspace.timeline.playback.playing = true;
    const Grid before = window.cel();
    window.click_cell(4, 4);
    window.drag(1, 1, 5, 1);
    EXPECT_TRUE(changed_cells(before, window.cel()).empty());
    EXPECT_TRUE(window.session().history.undo_steps.empty());
    EXPECT_EQ(window.session().gesture, std::nullopt);
    // (5, 1) is where the drag ended. It shows that the pointer input did arrive, so the unchanged
    // cel is not merely the result of events that were lost.
    EXPECT_EQ(window.editor().document.canvas_view.hovered_cell, (HoveredCell{5, 1}));
}

TEST(Canvas, AZoomChangedByTheCanvasAsksForAnotherFrameSoThatTheTopBarShowsIt) {
    // A plain MainWindow, because CanvasWindow's constructor already runs the two frames in which
    // the fit happens, and this test has to examine the second of them.
    MainWindow window;
    CanvasView& view = window.editor().document.canvas_view;
    view.zoom = 32;  // more than the window holds
    view.fit_requested = true;
    window.frame();  // the first frame cannot fit
    const float before = view.zoom;
    const FrameRequests fitted = window.gui.frame(window.body());
    // Guards the checks that follow: had the fit left the zoom at its old value, a request for
    // another frame would say nothing about zoom changes.
    ASSERT_NE(view.zoom, before);
    ASSERT_TRUE(fitted.repaint_after.has_value());
    // Zero means at once, not after some delay.
    EXPECT_EQ(*fitted.repaint_after, 0.0);
    // The frame asked for shows the new zoom, and changing nothing, asks for no further one.
    EXPECT_FALSE(window.gui.frame(window.body()).repaint_after.has_value());
    EXPECT_NE(window.gui.probe().find(format_zoom_label(view.zoom)), nullptr);
}

TEST(Canvas, AClickWhileTheCanvasSizeMenuIsOpenOnlyClosesIt) {
    CanvasWindow window;
    // The button is found by its label, which is the size of the document the window starts with;
    // another starting size needs another label here.
    ASSERT_TRUE(window.click("80 \u00d7 25"));
    ASSERT_TRUE(window.editor().workspace.canvas_size_form.open);
    const Grid before = window.cel();
    window.click_cell(4, 4);
    EXPECT_TRUE(changed_cells(before, window.cel()).empty());
    EXPECT_TRUE(window.session().history.undo_steps.empty());
    EXPECT_EQ(window.session().gesture, std::nullopt);
}

TEST(Canvas, ABorderHandleTakesItsDragFromTheCanvas) {
    CanvasWindow window;
    const Rect placed = window.image();
    // 80 by 25 has to match the starting document, or the drag distance below is no longer 2.6
    // cells.
    const float cell_width = cell_size(placed, 80, 25).x;
    const Vec2 from = handle_centre(ResizeHandle::Right, placed);
    // 2.6 cells to the right must give 80 + 3 = 83 columns: the width goes to the nearest whole
    // cell, where cutting off the fraction would give 82.
    const Vec2 to{from.x + 2.6f * cell_width, from.y};
    window.frame({PointerMoved{from.x, from.y}});
    window.frame({CanvasWindow::button(from, true)});
    window.frame({PointerMoved{to.x, to.y}});
    window.frame({CanvasWindow::button(to, false)});
    window.frame();
    EXPECT_EQ(window.session().document.width, 83u);
    EXPECT_EQ(window.session().history.undo_steps.size(), 1u);
    // cel() returns a temporary, which this reference keeps alive to the end of the test. The
    // Pencil is still the chosen tool, so a cel empty throughout shows that the drag on the handle
    // did not also paint.
    const Grid& cel = window.cel();
    for (std::uint32_t y = 0; y < cel.height; ++y) {
        for (std::uint32_t x = 0; x < cel.width; ++x) {
            EXPECT_TRUE(cel.get(std::int32_t(x), std::int32_t(y))->is_empty()) << x << ", " << y;
        }
    }
}

TEST(Canvas, TheCanvasTextureIsDrawnOverTheImage) {
    CanvasWindow window;
    const CanvasViewState& state = window.editor().workspace.canvas_view_state;
    ASSERT_TRUE(state.pictures.canvas.texture.has_value());
    // The view state holds only an id; the store must still have a texture under it.
    EXPECT_NE(window.gui.textures().find(*state.pictures.canvas.texture), nullptr);
}

// What the texture quads drawn with one texture show at each device pixel centre of `region`, sampled nearest as
// the renderer's store does; pixels no quad covers stay absent.
std::vector<std::optional<std::array<std::uint8_t, 4>>> sampled(const RecordingTextureStore& store, TextureId texture,
                                                                const Rect& region) {
    // The size is cut to whole pixels, so `region` should have whole-numbered corners, as the
    // caller's rounding gives it.
    const auto width = static_cast<std::size_t>(region.width()), height = static_cast<std::size_t>(region.height());
    std::vector<std::optional<std::array<std::uint8_t, 4>>> shown(width * height);
    const RecordingTextureStore::Texture* found = store.find(texture);
    if (found == nullptr) return shown;
    const RenderedImage& image = found->image;
    // Reads the current ImGui context's last rendered frame, so the caller must make the window's
    // context current first. Vertex positions are compared with pixels directly, which holds only
    // at one pixel per point.
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr || reinterpret_cast<std::uintptr_t>(cmd.TextureId) != texture.value)
                continue;
            // Each image is one quad of four vertices, its first and third the corners.
            for (unsigned e = 0; e + 5 < cmd.ElemCount; e += 6) {
                // A quad is two triangles, six indices; the first and third index name opposite
                // corners. The indices count from the command's own vertex offset, so both offsets
                // must be added.
                const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset + e;
                const ImDrawVert& a = list->VtxBuffer.Data[cmd.VtxOffset + idx[0]];
                const ImDrawVert& c = list->VtxBuffer.Data[cmd.VtxOffset + idx[2]];
                for (std::size_t y = 0; y < height; ++y) {
                    for (std::size_t x = 0; x < width; ++x) {
                        const float px = region.min.x + float(x) + 0.5f, py = region.min.y + float(y) + 0.5f;
                        // The minimum edges are inclusive and the maximum edges exclusive, so a
                        // pixel centre on the border between two adjoining quads belongs to just
                        // one of them. The command's clip rectangle cuts in the same way.
                        if (px < std::max(a.pos.x, cmd.ClipRect.x) || px >= std::min(c.pos.x, cmd.ClipRect.z) ||
                            py < std::max(a.pos.y, cmd.ClipRect.y) || py >= std::min(c.pos.y, cmd.ClipRect.w))
                            continue;
                        // Texture coordinates run linearly between the corners. For a quad from x
                        // = 100 to 116 with u from 0 to 1 over 8 texels, the pixel centre 103.5
                        // gives u = 0.21875, and 0.21875 * 8 = 1.75 is texel 1. The minimum below
                        // keeps a u that rounds up to 1 inside the image.
                        const float u = a.uv.x + (px - a.pos.x) / (c.pos.x - a.pos.x) * (c.uv.x - a.uv.x);
                        const float v = a.uv.y + (py - a.pos.y) / (c.pos.y - a.pos.y) * (c.uv.y - a.uv.y);
                        const auto tx = std::min<std::uint32_t>(std::uint32_t(u * float(image.width)), image.width - 1);
                        const auto ty =
                            std::min<std::uint32_t>(std::uint32_t(v * float(image.height)), image.height - 1);
                        // A later quad replaces an earlier one without blending, so the result is
                        // the texel of the topmost quad, alpha included.
                        shown[y * width + x] = store.pixel(texture, tx, ty);
                    }
                }
            }
        }
    }
    return shown;
}

// A frame's picture at the view's resolution: the render at full size, its box average where zoomed out.
RenderedImage at_view_scale(const Document& document, std::size_t frame, float zoom) {
    const RenderedImage full = *render_frame(document, frame, 1);
    // Zoom 0.25 averages blocks of 4 by 4 and zoom 0.5 blocks of 2 by 2. From zoom 1 up the
    // divisor is 1 and the picture stays at full size; the caller does the enlarging.
    const std::uint32_t d = zoom < 1 ? std::uint32_t(std::lround(1 / zoom)) : 1;
    return testing::box_average(full, d, averaged_bounds(document, document.cell_shape, d));
}

TEST(CanvasScreen, ShowsTheFramesRenderAtTheViewsScaleOverEditsZoomsPansAndFrameSwitches) {
    CanvasWindow window;
    // Everything below takes points and device pixels as equal.
    ASSERT_EQ(window.gui.state().pixels_per_point, 1.0f);
    const std::vector<Shared<Font>> fonts{testing::patterned_font(3, 5, 4, 21), testing::patterned_font(4, 4, 4, 22)};
    window.session() = testing::animated_session(60, 40, fonts[0]);
    window.frame();
    constexpr float zooms[] = {0.25f, 0.5f, 1, 2, 5, 32};
    // A fixed seed, so the zooms and pans do not come from a new random sequence on each run.
    std::mt19937 random(11);
    testing::ViewToggles toggles;
    for (int step = 0; step < 60; ++step) {
        testing::random_edit(window.session(), toggles, fonts, random);
        toggles.preview.reset();  // the canvas size menu owns the preview
        window.editor().workspace.timeline.onion_skin = toggles.onion;
        CanvasView& view = window.editor().document.canvas_view;
        // The view is set only on every third step; in the two steps between, edits and frame
        // switches meet the view and textures left by the step before.
        if (step % 3 == 0) {
            view.zoom = zooms[random() % std::size(zooms)];
            // Each pan component lies between -2000 and 2000. The cast to int comes before the
            // subtraction because the generator's values are unsigned and would wrap below zero.
            view.pan = {float(int(random() % 4001) - 2000), float(int(random() % 4001) - 2000)};
        }
        window.frame();
        // sampled() reads the draw data of the current context, so the window's own is made
        // current for the reading and the previous one put back afterwards.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(window.gui.gui());

        const ProbedWidget* canvas = window.gui.probe().find("Canvas");
        ASSERT_NE(canvas, nullptr);
        const Rect image = window.image();
        const Rect region = image.intersect(canvas->rect);
        // Rounded inwards, so that only pixels wholly inside the visible part of the image are
        // compared: 100.3 to 250.7 becomes 101 to 250.
        const Rect pixels{{std::ceil(region.min.x), std::ceil(region.min.y)},
                          {std::floor(region.max.x), std::floor(region.max.y)}};
        // Even after the largest random pan, part of the image has to remain in the canvas area;
        // otherwise the comparison would pass with nothing compared.
        ASSERT_FALSE(pixels.is_empty()) << "step " << step;
        const Session& session = window.session();
        const Document& document = session.document;
        const std::size_t frame = session.current_frame;
        const float zoom = view.zoom;
        const CanvasViewState& state = window.editor().workspace.canvas_view_state;
        const auto canvas_shown = sampled(window.gui.textures(), *state.pictures.canvas.texture, pixels);
        std::vector<std::optional<std::array<std::uint8_t, 4>>> onion_shown;
        if (state.onion_skin_visible) {
            ASSERT_TRUE(state.pictures.onion.texture.has_value());
            onion_shown = sampled(window.gui.textures(), *state.pictures.onion.texture, pixels);
        }
        ImGui::SetCurrentContext(previous);

        const RenderedImage current = at_view_scale(document, frame, zoom);
        std::optional<RenderedImage> before, after;
        // The first frame has no predecessor and the last no successor; a missing neighbour leaves
        // no onion marks.
        if (frame > 0) before = at_view_scale(document, frame - 1, zoom);
        if (frame + 1 < document.frames.size()) after = at_view_scale(document, frame + 1, zoom);
        const float texel = zoom < 1 ? 1.0f : zoom;  // device pixels per texel of `current`
        const auto width = std::size_t(pixels.width());
        std::size_t wrong = 0;
        for (std::size_t y = 0; y < std::size_t(pixels.height()); ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                // The expected texel comes from the image's placement alone, independently of the
                // quads: with the image at x = 100 and zoom 5, the pixel centre 112.5 lies in
                // texel 12.5 / 5 = 2.
                const auto tx = std::uint32_t((pixels.min.x + float(x) + 0.5f - image.min.x) / texel);
                const auto ty = std::uint32_t((pixels.min.y + float(y) + 0.5f - image.min.y) / texel);
                const std::size_t at = (std::size_t{ty} * current.width + tx) * 4;
                const std::array<std::uint8_t, 4> expected{current.rgba[at], current.rgba[at + 1], current.rgba[at + 2],
                                                           current.rgba[at + 3]};
                // A pixel that no quad covered is an empty optional, which compares unequal to any
                // colour, so gaps in the drawn picture count as wrong too.
                wrong += canvas_shown[y * width + x] != expected;
                if (onion_shown.empty()) continue;
                std::array<std::uint8_t, 4> mark{0, 0, 0, 0};
                const auto differs = [&](const RenderedImage& other) {
                    // A neighbour leaves a mark only where it has something visible itself; where
                    // it is fully transparent, a difference from the current frame goes unmarked.
                    return other.rgba[at + 3] != 0 &&
                           !std::equal(&other.rgba[at], &other.rgba[at] + 4, &current.rgba[at]);
                };
                if (before && differs(*before)) mark = {88, 166, 255, 88};
                // Comes second on purpose of the result: where both neighbours differ from the
                // current frame, the next frame's mark replaces the previous one's.
                if (after && differs(*after)) mark = {255, 180, 84, 88};
                wrong += onion_shown[y * width + x] != mark;
            }
        }
        // Mismatches are counted over the whole picture and reported once, so a broken step gives
        // one message with its step, zoom and frame instead of one for each pixel.
        ASSERT_EQ(wrong, 0u) << "step " << step << " zoom " << zoom << " frame " << frame;
    }
}

}  // namespace
}  // namespace vorlatine
