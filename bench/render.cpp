// Rendering the largest frame (1024 x 1024 cells of 8 x 8 pixels, the 64 Mi
// pixel limit) at scale 1, against a memcpy of the same 256 MiB into warm
// memory (already in use): the least any renderer does is write every output
// byte once. Each render returns a new image in fresh memory, so a second
// baseline allocates a zeroed image of that size in fresh memory: on a machine
// where fresh pages are dear, that alone is most of the render. The reduced
// renders of the whole canvas at factors 2 and 12 show what the zoomed-out
// canvas costs against both.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render_sample.hpp"
#include "vorlatine_render/lib.hpp"
#include "vorlatine_render/reduced.hpp"

namespace {

using namespace vorlatine;

constexpr std::uint32_t side = 1024;
constexpr std::uint32_t cell = 8;
constexpr std::size_t image_bytes = std::size_t{side} * cell * side * cell * 4;

const Document& drawing() {
    static const Document doc = bench::random_drawing(side, side, cell, cell);
    return doc;
}

void BM_MemcpyBaseline(benchmark::State& state) {
    std::vector<std::uint8_t> from(image_bytes, 1), to(image_bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), image_bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_NewImageBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint8_t> image(image_bytes);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_NewImageBaseline)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
    const Document& doc = drawing();
    for (auto _ : state) {
        auto image = render_frame(doc, 0, 1);
        benchmark::DoNotOptimize(image->rgba.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_RenderReduced(benchmark::State& state) {
    const Document& doc = drawing();
    const auto reduction = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        auto image = render_reduced(doc, 0, {0, 0, side, side}, CellShape::Native, reduction);
        benchmark::DoNotOptimize(image->image.rgba.data());
    }
    // Measured against the scale-1 bytes the reduction stands for.
    state.SetBytesProcessed(state.iterations() * std::int64_t(image_bytes));
}
BENCHMARK(BM_RenderReduced)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
