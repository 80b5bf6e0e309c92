// One frame of the editor's update, headless, with the start document of
// 80 x 25 cells and with the largest canvas, 1024 x 1024 cells in 4 layers,
// against the baseline of an empty frame of the same headless GUI: what the
// frame itself costs beyond the toolkit's own NewFrame and Render. Everything
// the workspace and the dialogs add to the frame is measured here too.
#include <benchmark/benchmark.h>

#include "render_sample.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace {

using namespace vorlatine;

// The driver is made before the editor and goes after it: the editor's glyph atlas hands its textures back to the
// driver's store when it goes.
void run_frames(benchmark::State& state, HeadlessGui& gui, Editor& editor) {
    const HeadlessGui::Body body = [&](UiContext& ui) { editor.update(ui); };
    // The first frames fit the view and build the canvas textures whole (measured in canvas_textures); the
    // steady frame is what a person pays while nothing changes.
    for (int frame = 0; frame < 3; ++frame) gui.frame(body);
    for (auto _ : state) benchmark::DoNotOptimize(gui.frame(body));
}

void BM_EmptyFrameBaseline(benchmark::State& state) {
    HeadlessGui gui;
    const HeadlessGui::Body body = [](UiContext&) {};
    for (auto _ : state) benchmark::DoNotOptimize(gui.frame(body));
}
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameStartDocument(benchmark::State& state) {
    HeadlessGui gui;
    Editor editor = Editor::create();
    run_frames(state, gui, editor);
}
BENCHMARK(BM_EditorFrameStartDocument)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameLargestDocument(benchmark::State& state) {
    HeadlessGui gui;
    Editor editor = Editor::create();
    editor.install_session(EditorDocument::saved(Session::create(bench::random_drawing(1024, 1024, 8, 8, 4))));
    run_frames(state, gui, editor);
}
BENCHMARK(BM_EditorFrameLargestDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
