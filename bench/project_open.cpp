// Opening a project of 1024 x 1024 cells, 4 layers and 10 frames: in steps of
// 512 KiB of text as the editor does it, beside one whole read of the same
// text. The steps should cost at most 10% more in all; the longest single
// step is what the interface waits for at worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/editor/open.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace {

using namespace vorlatine;

struct NoRepaint final : RepaintScheduler {
    void request_repaint_after(double) override {}
};

// Four distinct cels, shared by the ten frames: the text is as long as forty.
const std::string& project_text() {
    static const std::string text = [] {
        constexpr std::uint32_t side = 1024;
        constexpr std::size_t layers = 4;
        constexpr std::size_t frames = 10;
        const Shared<Font> font = builtin_fonts().front().font;
        std::vector<Grid> distinct;
        for (std::size_t l = 0; l < layers; ++l) {
            Grid cel = Grid::create(side, side);
            std::vector<Cell>& cells = cel.cells.make_mut();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::size_t v = i * 2654435761u + l;
                if (v % 4 == 0) continue;  // some empty cells
                cells[i].glyph = CellGlyph{font->glyphs[v % font->glyphs.size()].id, static_cast<ColorId>(v % 64)};
                if (v % 3 == 0) cells[i].background = static_cast<ColorId>((v / 7) % 64);
            }
            distinct.push_back(std::move(cel));
        }
        std::vector<Grid> cels;
        for (std::size_t f = 0; f < frames; ++f) cels.insert(cels.end(), distinct.begin(), distinct.end());
        auto document = Document::from_parts(side, side, CellShape::Native, default_palette(), font,
                                             std::vector<Layer>(layers, Layer{"Layer", true, false}),
                                             std::vector<Frame>(frames, Frame{100}), {}, std::move(cels));
        return write_project(*document);
    }();
    return text;
}

// The baseline: the whole text read in one call, as the start-up file is.
void BM_OpenWhole(benchmark::State& state) {
    const std::string& text = project_text();
    Editor editor = Editor::create();
    for (auto _ : state) {
        auto opened = session_from_project_text("bench", text);
        if (!opened) state.SkipWithError("the project did not read");
        editor.install_session(std::move(*opened));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The editor's road: the first step at once, then one step per frame in the
// Work modal until the document opens.
void BM_OpenStepped(benchmark::State& state) {
    const std::string& text = project_text();
    Editor editor = Editor::create();
    editor.inline_jobs = true;
    editor.inline_budget = 0;  // one step a frame
    NoRepaint repaint;
    double longest_ms = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = text;  // the file as read from disk
        state.ResumeTiming();
        auto timed = [&](auto&& step) {
            const auto begin = std::chrono::steady_clock::now();
            auto result = step();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
            longest_ms = std::max(longest_ms, took.count());
            ++steps;
            return result;
        };
        timed([&] {
            editor.start_project_open("bench", std::move(bytes), "/tmp/bench.vorlatine");
            return 0;
        });
        for (;;) {
            auto* work = editor.modal ? std::get_if<Modal::Work>(&*editor.modal) : nullptr;
            if (!work) {
                state.SkipWithError("no Work modal");
                break;
            }
            auto action = timed([&] { return advance_work(*work, repaint); });
            if (!action) continue;
            if (!std::holds_alternative<AppAction::OpenLoaded>(*action))
                state.SkipWithError("the project did not read");
            editor.close_modal(std::move(*action));
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["longest_step_ms"] = longest_ms;
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_OpenWhole)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenStepped)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
