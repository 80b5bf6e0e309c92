// A steady frame of the whole window with a 1024 x 1024 canvas of 8 x 16 cells, grid and transparency on, at
// the fit zoom and at zoom 32, and with the whole canvas lifted as a floating selection, in the headless
// toolkit with the recording texture store, each beside an empty frame of another driver in the same run
// (bench/ratio.hpp); both drivers are warm. The canvas renders on a crew of threads while the interface thread
// waits: the time and the ratio are the interface thread's wall time from the frame's input to its picture,
// "subject_cpu_ms" what all the threads spent.
#include <benchmark/benchmark.h>

#include "ratio.hpp"

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace {

using namespace vorlatine;

constexpr std::uint32_t side = 1024;

// Glyph 1 of an 8 x 16 font on every cell, every other one on a background.
Document busy_document() {
    Shared<Font> font = *Font::create(8, 16);
    Bitmap bitmap(8 * 16);
    for (std::size_t pixel = 0; pixel < bitmap.size(); pixel += 3) bitmap[pixel] = 1;
    static_cast<void>(Font::insert_glyph(font, 1, U'A', std::move(bitmap)));
    Document document = *Document::create(side, side, std::move(font));
    Grid& cel = *document.cel_mut(0, 0);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const auto cx = static_cast<std::int32_t>(x), cy = static_cast<std::int32_t>(y);
            cel.set(cx, cy, Cell{CellGlyph{1, 3}, (x + y) % 2 == 0 ? std::optional<ColorId>(7) : std::nullopt});
        }
    }
    return document;
}

struct CanvasWindow {
    HeadlessGui gui;
    Editor editor = Editor::create();
    std::optional<Command> command;
    HeadlessGui::Body body;

    explicit CanvasWindow(bool floating) {
        apply_theme(gui.gui());
        // A texture side that keeps the recording store's copy of the picture small; it does not change
        // what a steady frame draws.
        gui.textures().set_max_side(4096);
        Session session = Session::create(busy_document());
        if (floating) {
            session.select_all();
            session.lift_selection(0, 0);
        }
        editor.install_session(EditorDocument::saved(std::move(session)));
        editor.workspace.canvas_view_state.show_grid = true;
        editor.workspace.canvas_view_state.show_transparency = true;
        const Rect root{{0, 0}, {float(default_window_width), float(default_window_height)}};
        body = [this, root](UiContext& ui) {
            command = show_main_layout(ui, root, editor, editor.workspace, std::nullopt);
        };
        // The first frame cannot fit; the second does. The pointer rests over the canvas.
        gui.frame({PointerMoved{600, 300}}, body);
        gui.frame(body);
    }

    void zoom_to(float zoom) {
        editor.document.canvas_view.zoom = zoom;
        gui.frame(body);
    }
};

void BM_EmptyFrameBaseline(benchmark::State& state) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    for (auto _ : state) gui.frame([](UiContext&) {});
}
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

// An empty frame of a driver of its own: the baseline timed beside each canvas frame.
struct EmptyFrame {
    HeadlessGui gui;
    EmptyFrame() { apply_theme(gui.gui()); }
    void operator()() {
        gui.frame([](UiContext&) {});
    }
};

void time_canvas_frames(benchmark::State& state, CanvasWindow& window) {
    if (state.range(0) != 0) window.zoom_to(float(state.range(0)));
    EmptyFrame empty;
    bench::time_wall_against(state, empty, [&] {
        window.gui.frame(window.body);
        benchmark::DoNotOptimize(window.command);
    });
}

// Argument: the zoom, 0 for the fit.
void BM_CanvasFrame(benchmark::State& state) {
    CanvasWindow window(false);
    time_canvas_frames(state, window);
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CanvasFrameWithFloatingSelection(benchmark::State& state) {
    CanvasWindow window(true);
    if (!window.editor.document.session.floating) {
        state.SkipWithError("the canvas was not lifted");
        return;
    }
    time_canvas_frames(state, window);
}
BENCHMARK(BM_CanvasFrameWithFloatingSelection)->Arg(0)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
