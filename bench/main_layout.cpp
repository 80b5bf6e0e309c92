// One frame of the main window layout in the headless toolkit, against an empty frame of the same driver
// (input, NewFrame, Render): the ratio is what building the window costs on top of the toolkit's own frame.
#include <benchmark/benchmark.h>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/layout.hpp"

namespace {

using namespace vorlatine;

void BM_EmptyFrameBaseline(benchmark::State& state) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    for (auto _ : state) gui.frame([](UiContext&) {});
}
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

void BM_MainLayoutFrame(benchmark::State& state) {
    HeadlessGui gui;
    apply_theme(gui.gui());
    Editor editor = Editor::create();
    const Rect root{{0, 0}, {float(default_window_width), float(default_window_height)}};
    std::optional<Command> command;
    const HeadlessGui::Body body = [&](UiContext& ui) {
        command = show_main_layout(ui, root, editor, editor.workspace, std::nullopt);
    };
    // The pointer over the tools keeps a tooltip and a hover in every frame.
    gui.frame({PointerMoved{24, 70}}, body);
    for (auto _ : state) {
        gui.frame(body);
        benchmark::DoNotOptimize(command);
    }
}
BENCHMARK(BM_MainLayoutFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
