// The timeline's cost. A steady editor frame with many frames and layers against the same frame with one frame
// and one layer, each side in a headless driver of its own with its textures built (warm on both sides): the
// grid builds only the cells in view, so the ratio stays near 1 however long the animation is. And the playback
// clock's tick over 100,000 frames against a tick over one frame. And a frame's duplicate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ratio.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/timeline/playback_clock.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace {

using namespace vorlatine;

Session session_of(std::size_t frames, std::size_t layers) {
    Document document = *Document::create(80, 25, *Font::create(8, 8));
    document.layers.clear();
    document.frames.clear();
    document.cels.clear();
    for (std::size_t layer = 0; layer < layers; ++layer)
        document.layers.push_back(Layer{"Layer " + std::to_string(layer + 1), true, false});
    const Grid blank = Grid::create(80, 25);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        document.frames.push_back(Frame{100});
        for (std::size_t layer = 0; layer < layers; ++layer) document.cels.push_back(blank);
    }
    return Session::create(std::move(document));
}

// An editor on that document in a driver of its own, past the frames that build its textures.
struct RunningEditor {
    std::unique_ptr<HeadlessGui> gui = std::make_unique<HeadlessGui>();
    Editor editor = Editor::create();
    HeadlessGui::Body body = [this](UiContext& ui) { editor.update(ui); };

    RunningEditor(std::size_t frames, std::size_t layers) {
        editor.install_session(EditorDocument::saved(session_of(frames, layers)));
        for (int frame = 0; frame < 3; ++frame) gui->frame(body);
    }
    void frame() { benchmark::DoNotOptimize(gui->frame(body)); }
};

void BM_EditorFrameTimeline(benchmark::State& state) {
    RunningEditor baseline(1, 1);
    RunningEditor subject(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    bench::time_against(
        state, [&] { baseline.frame(); }, [&] { subject.frame(); });
}
BENCHMARK(BM_EditorFrameTimeline)->Args({500, 20})->Args({4096, 64})->UseManualTime()->Unit(benchmark::kMicrosecond);

struct NoRepaint final : RepaintScheduler {
    double last = 0;
    void request_repaint_after(double seconds) override { last = seconds; }
};

// A playing tick walks the frames up to the due one: here the last of 100,000, the worst case, against a playing
// tick over a single frame. Both sessions stay warm in memory. A single frame's tick is shorter than a reading of
// the thread clock: both are timed in batches (the argument).
void BM_PlaybackTick(benchmark::State& state) {
    Session single = session_of(1, 1);
    Session session = session_of(100'000, 1);
    NoRepaint repaint;
    PlaybackClock single_clock;
    PlaybackClock clock;
    std::uint64_t single_seen = 0;
    std::uint64_t seen = 0;
    single_clock.start(single, single_seen, 0.0, repaint);
    clock.start(session, seen, 0.0, repaint);
    const double near_end = 100'000 * 0.1 - 0.05;
    bench::time_batches_against(
        state, static_cast<int>(state.range(0)), [] {},
        [&] { single_clock.tick(single, single_seen, true, near_end, repaint); },
        [&] { clock.tick(session, seen, true, near_end, repaint); });
    benchmark::DoNotOptimize(repaint.last);
}
BENCHMARK(BM_PlaybackTick)->ArgName("batch")->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);

// Duplicating a frame of 1024 x 1024 cells in 4 layers, every cell holding a glyph on a background, against
// copying the handles of the frame's cels, which is all a duplicate needs: the new cels share their cells with
// the frame's until a first write. Both take about as long as a reading of the thread clock, so each is timed in
// batches (the argument) of duplicates of the current frame; the undos that take them away again are untimed.
void BM_DuplicateFrame(benchmark::State& state) {
    const auto batch = static_cast<std::size_t>(state.range(0));
    constexpr std::uint32_t side = 1024;
    constexpr std::size_t layers = 4;
    Shared<Font> font = *Font::create(8, 16);
    for (GlyphId id = 0; id < 16; ++id) static_cast<void>(Font::insert_glyph(font, id, std::nullopt, Bitmap(128, 1)));
    Document document = *Document::create(side, side, font);
    for (std::size_t layer = 1; layer < layers; ++layer)
        document.layers.push_back(Layer{"Layer " + std::to_string(layer + 1), true, false});
    const Grid blank = Grid::create(side, side);
    document.cels.assign(layers, blank);
    for (std::size_t layer = 0; layer < layers; ++layer) {
        std::vector<Cell>& cells = document.cels[layer].cells.make_mut();
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = Cell{CellGlyph{static_cast<GlyphId>(i % 16), static_cast<ColorId>(i % 16)},
                            static_cast<ColorId>(layer)};
    }
    Session session = Session::create(std::move(document));
    std::vector<Grid> handles;
    handles.reserve(layers * batch);
    bench::time_batches_against(
        state, static_cast<int>(batch),
        [&] {
            while (session.document.frames.size() > 1) session.undo();
            handles.clear();
        },
        [&] {
            for (std::size_t layer = 0; layer < layers; ++layer) handles.push_back(*session.document.cel(layer, 0));
        },
        [&] { session.insert_frame(true); });
    if (session.document.frames.size() != batch + 1) state.SkipWithError("the frame was not duplicated");
    benchmark::DoNotOptimize(handles.data());
}
BENCHMARK(BM_DuplicateFrame)->ArgName("batch")->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
