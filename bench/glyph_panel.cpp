// The glyphs panel's own frames in the headless toolkit.
//
// Palette: a steady frame of the glyph palette while it scrolls (a wheel step every frame, down and back up),
// with a font of 65,536 glyphs as the subject and one of 256 glyphs as the baseline, in two drivers side by side:
// only the visible rows are built and only the pages on screen are drawn, so the ratio stays near 1 whatever the
// font's size. Memory: warm; both fonts and palettes are made before the timing.
//
// Glyph editor: one frame of a stroke (the pointer held on the pixel grid, moving to the next pixel) on a
// 1024 x 1024 document of 8 layers and 16 frames whose cels share one cell vector (as duplicated frames do),
// half of its cells showing the stroked glyph, against an empty frame of the same driver. The use count is not
// walked again while pixels change, and the changed region comes from the glyph index, so the frame stays far
// below its bound of 5 ms ("within_bound" is 1 when the mean frame is below it). Memory: warm.
//
// Both stroke benchmarks time the interface thread's wall time from the frame's input to its picture, which the
// bound is about, since the canvas renders on a crew of threads while that thread waits; "subject_cpu_ms" is what
// all the threads spent.
//
// Whole editor: the same stroke through Editor::update at the headless window's size, so the canvas is drawn
// too. Every pixel edit changes every tile that shows the glyph, here all of them, and the canvas texture is
// rendered again there at its reduction factor (4096 x 8192 pixels for this document): that rendering, not the
// glyph editor, is what this frame costs. A few iterations only, each a fresh texture. Memory: warm.
#include <benchmark/benchmark.h>

#include "ratio.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/glyph_editor/glyph_editor.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/glyph_panel.hpp"
#include "vorlatine_app/window/icon.hpp"

namespace {

using namespace vorlatine;
using bench::time_against;

Session numbered_session(std::uint32_t glyphs) {
    Shared<Font> font = *Font::create(8, 16);
    for (GlyphId id = 1; id <= glyphs; ++id)
        (void)Font::insert_glyph(font, id, std::nullopt, Bitmap(128, static_cast<std::uint8_t>(id % 2)));
    return Session::create(*Document::create(80, 25, std::move(font)));
}

struct ScrollingPalette {
    HeadlessGui gui;
    Session session;
    GlyphAtlas atlas;
    int frame_number = 0;

    explicit ScrollingPalette(std::uint32_t glyphs) : session(numbered_session(glyphs)) {
        apply_theme(gui.gui());
        frame();
    }
    void frame() {
        // 40 steps down, 40 back up: the small font reaches its end and stays there a while.
        const float wheel = (frame_number++ / 40) % 2 == 0 ? -1.0f : 1.0f;
        gui.frame({PointerMoved{100, 100}, WheelEvent{0, wheel, {}}}, [&](UiContext& ui) {
            fixed_area("palette", {264, 400}, [&] { show_glyph_palette(ui, session, atlas); });
        });
    }
};

void BM_GlyphPaletteScrolling65536Against256(benchmark::State& state) {
    ScrollingPalette small(256);
    ScrollingPalette large(65536);
    time_against(
        state, [&] { small.frame(); }, [&] { large.frame(); });
}
BENCHMARK(BM_GlyphPaletteScrolling65536Against256)->UseManualTime()->Unit(benchmark::kMicrosecond);

constexpr std::uint32_t side = 1024;
constexpr std::size_t layers = 8;
constexpr std::size_t frames = 16;
constexpr GlyphId stroked = 1;

Session large_session() {
    Shared<Font> font = *Font::create(8, 16);
    for (GlyphId id = 0; id < 95; ++id) (void)Font::insert_glyph(font, id, char32_t(U' ' + id), Bitmap(128));
    Document doc = *Document::create(side, side, std::move(font));
    doc.layers.resize(layers, Layer{"Layer"});
    doc.frames.resize(frames, Frame{100});
    Grid cel = Grid::create(side, side);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) cel.set(x, y, Cell{CellGlyph{(x + y) % 2 ? stroked : 2, 0}, {}});
    doc.cels.assign(layers * frames, cel);
    Session session = Session::create(std::move(doc));
    session.brush_glyph = stroked;
    return session;
}

// Frames of a stroke through `body`, whose frame shows the glyph editor's grid: each sweep of the 128 pixels draws
// (primary) or erases (secondary) every pixel, one new pixel a frame; an empty frame of another driver is the
// baseline.
void time_stroke_frames(benchmark::State& state, HeadlessGui& gui, const HeadlessGui::Body& body) {
    gui.frame(body);
    gui.frame(body);
    const ProbedWidget* found = gui.probe().find("Glyph pixels");
    if (found == nullptr) {
        state.SkipWithError("no pixel grid");
        return;
    }
    const Rect grid = found->rect;
    const float zoom = grid.width() / 8;
    const auto at = [&](int pixel) {
        return Vec2{grid.min.x + zoom * (float(pixel % 8) + 0.5f), grid.min.y + zoom * (float(pixel / 8) + 0.5f)};
    };
    int pixel = 0;
    MouseButton held = MouseButton::Primary;
    gui.frame({PointerMoved{at(0).x, at(0).y}, PointerButtonEvent{at(0).x, at(0).y, held, true, {}}}, body);
    const auto prepare = [&] {
        if (++pixel < 128) return;
        pixel = 0;
        gui.frame({PointerButtonEvent{at(127).x, at(127).y, held, false, {}}}, body);
        held = held == MouseButton::Primary ? MouseButton::Secondary : MouseButton::Primary;
        gui.frame({PointerMoved{at(0).x, at(0).y}, PointerButtonEvent{at(0).x, at(0).y, held, true, {}}}, body);
        ++pixel;
    };
    HeadlessGui empty;
    apply_theme(empty.gui());
    bench::Span baseline, subject;
    for (auto _ : state) {
        baseline += bench::span_of([&] { empty.frame([](UiContext&) {}); });
        prepare();
        const Vec2 p = at(pixel);
        const bench::Span took = bench::span_of([&] { gui.frame({PointerMoved{p.x, p.y}}, body); });
        subject += took;
        state.SetIterationTime(took.wall);
    }
    bench::report_spans(state, baseline, subject);
    state.counters["within_bound"] = subject.wall / double(state.iterations()) < 0.005 ? 1 : 0;
}

void BM_GlyphEditorStrokeFrame(benchmark::State& state) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    Session session = large_session();
    GlyphEditorState editor_state;
    NewGlyphWindow window;
    time_stroke_frames(state, gui, [&](UiContext& ui) {
        fixed_area("editor", {264, 600}, [&] { show_glyph_editor(ui, editor_state, window, session); });
    });
}
BENCHMARK(BM_GlyphEditorStrokeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EditorGlyphStrokeFrame(benchmark::State& state) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    Editor editor = Editor::create();
    editor.install_session(EditorDocument::saved(large_session()));
    time_stroke_frames(state, gui, [&](UiContext& ui) { editor.update(ui); });
}
BENCHMARK(BM_EditorGlyphStrokeFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
