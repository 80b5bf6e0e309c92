// Rendering the largest frame (1024 x 1024 cells of 8 x 8 pixels, the 64 Mi
// pixel limit) at scale 1, each beside its baseline in the same benchmark,
// which prints the ratio of their times.
//
// Memory: the documents are warm on every side (made once, before the
// timing). Into a warm image (a caller that keeps its buffer, such as a canvas
// texture or the GIF export): the render writes an image rendered into before
// the timing, the baseline is a memcpy of the same 256 MiB between two buffers
// in use, the least any renderer does being to write every output byte once.
// Into a fresh image (render_frame, which returns a new image): the render
// allocates its image in every iteration, and so does the baseline, which
// allocates a zeroed image of the same size; on a machine where fresh pages
// are dear that alone is most of the render. The reduced renders of the whole
// canvas at factors 2 and 12, which the zoomed-out canvas draws into fresh
// images of 64 MiB and 1.8 MiB, are set against the full render of the frame
// into a fresh image, what the canvas would do without them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ratio.hpp"
#include "render_sample.hpp"
#include "vorlatine_render/lib.hpp"
#include "vorlatine_render/reduced.hpp"

namespace {

using namespace vorlatine;
using bench::time_against;

constexpr std::uint32_t side = 1024;
constexpr std::uint32_t cell = 8;
constexpr std::size_t image_bytes = std::size_t{side} * cell * side * cell * 4;

const Document& drawing(std::size_t layers) {
    static const Document one = bench::random_drawing(side, side, cell, cell, 1);
    static const Document four = bench::random_drawing(side, side, cell, cell, 4);
    return layers == 1 ? one : four;
}

// Two buffers in use for the memcpy baseline.
struct WarmCopy {
    std::vector<std::uint8_t> from = std::vector<std::uint8_t>(image_bytes, 1);
    std::vector<std::uint8_t> to = std::vector<std::uint8_t>(image_bytes, 2);

    void operator()() {
        std::memcpy(to.data(), from.data(), image_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

void BM_RenderFrameIntoWarmImage(benchmark::State& state) {
    const Document& doc = drawing(static_cast<std::size_t>(state.range(0)));
    WarmCopy copy;
    RenderedImage image;
    if (!render_frame_into(doc, 0, 1, image)) state.SkipWithError("the frame cannot be drawn");
    time_against(state, copy, [&] {
        (void)render_frame_into(doc, 0, 1, image);
        benchmark::DoNotOptimize(image.rgba.data());
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_RenderFrameIntoWarmImage)
    ->ArgName("layers")
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_RenderFrameIntoFreshImage(benchmark::State& state) {
    const Document& doc = drawing(static_cast<std::size_t>(state.range(0)));
    time_against(
        state,
        [] {
            std::vector<std::uint8_t> image(image_bytes);
            benchmark::DoNotOptimize(image.data());
        },
        [&] {
            auto image = render_frame(doc, 0, 1);
            benchmark::DoNotOptimize(image->rgba.data());
        });
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_RenderFrameIntoFreshImage)
    ->ArgName("layers")
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_RenderReduced(benchmark::State& state) {
    const Document& doc = drawing(1);
    const auto reduction = static_cast<std::uint32_t>(state.range(0));
    time_against(
        state,
        [&] {
            auto image = render_frame(doc, 0, 1);
            benchmark::DoNotOptimize(image->rgba.data());
        },
        [&] {
            auto image = render_reduced(doc, 0, {0, 0, side, side}, CellShape::Native, reduction);
            benchmark::DoNotOptimize(image->image.rgba.data());
        });
    // Measured against the scale-1 bytes the reduction stands for.
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_RenderReduced)->ArgName("reduction")->Arg(2)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
