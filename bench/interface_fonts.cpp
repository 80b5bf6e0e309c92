// The interface fonts' share of the start-up: reading DejaVu Sans and DejaVu Sans Mono, rasterising the four text
// styles into an atlas of their own and drawing the arrow triangles, and the atlas's RGBA pixels made for the upload
// (build_interface_atlas), which the start runs on a thread of its own while the window opens; "atlas_bytes" is what
// the first frame uploads. Baseline: the same atlas with Latin-1 only, the least the interface writes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "vorlatine_app/ui/fonts.hpp"

namespace {

using namespace vorlatine;

// The RGBA pixels the renderer uploads, made where they are not yet (rasterising the atlas first where it is not yet
// built), and their count.
void build_atlas(ImFontAtlas& atlas, benchmark::State& state) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    benchmark::DoNotOptimize(pixels);
    state.counters["atlas_side"] = static_cast<double>(height);
    state.counters["atlas_bytes"] = static_cast<double>(width) * height * 4;
}

void BM_InterfaceFonts(benchmark::State& state) {
    for (auto _ : state) {
        auto built = build_interface_atlas(1.0f);
        if (!built) {
            state.SkipWithError(built.error().c_str());
            return;
        }
        build_atlas(*built->atlas, state);
    }
}
BENCHMARK(BM_InterfaceFonts)->Unit(benchmark::kMillisecond);

void BM_Latin1Fonts(benchmark::State& state) {
    static const ImWchar latin1[] = {0x0020, 0x00FF, 0};
    const FontFiles files;
    for (auto _ : state) {
        ImFontAtlas atlas;
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        for (const float size : {body_text_size, small_text_size, heading_text_size})
            atlas.AddFontFromFileTTF(files.proportional.c_str(), size, &config, latin1);
        atlas.AddFontFromFileTTF(files.monospace.c_str(), monospace_text_size, &config, latin1);
        build_atlas(atlas, state);
    }
}
BENCHMARK(BM_Latin1Fonts)->Unit(benchmark::kMillisecond);

}  // namespace
