// The interface fonts' share of the start-up, before the first window is painted: reading DejaVu Sans and
// DejaVu Sans Mono, rasterising the four text styles into Dear ImGui's atlas and drawing the arrow triangles
// (load_interface_fonts), and the atlas's upload as RGBA, as the renderer asks for it. Baseline: the same atlas
// with Latin-1 only, the least the interface writes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "vorlatine_app/ui/fonts.hpp"

namespace {

using namespace vorlatine;

struct GuiContext {
    GuiContext() : context(ImGui::CreateContext()) {}
    ~GuiContext() { ImGui::DestroyContext(context); }
    ImGuiContext* context;
};

// Rasterises the atlas the fonts added so far ask for, as the first frame does.
void build_atlas(ImGuiIO& io, benchmark::State& state) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    benchmark::DoNotOptimize(pixels);
    state.counters["atlas_side"] = static_cast<double>(height);
}

void BM_InterfaceFonts(benchmark::State& state) {
    GuiContext gui;
    ImGuiIO& io = ImGui::GetIO();
    for (auto _ : state) {
        auto fonts = load_interface_fonts(io, 1.0f);
        if (!fonts) {
            state.SkipWithError(fonts.error().c_str());
            return;
        }
        build_atlas(io, state);
    }
}
BENCHMARK(BM_InterfaceFonts)->Unit(benchmark::kMillisecond);

void BM_Latin1Fonts(benchmark::State& state) {
    GuiContext gui;
    ImGuiIO& io = ImGui::GetIO();
    static const ImWchar latin1[] = {0x0020, 0x00FF, 0};
    const FontFiles files;
    for (auto _ : state) {
        io.Fonts->Clear();
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        for (const float size : {body_text_size, small_text_size, heading_text_size})
            io.Fonts->AddFontFromFileTTF(files.proportional.c_str(), size, &config, latin1);
        io.Fonts->AddFontFromFileTTF(files.monospace.c_str(), monospace_text_size, &config, latin1);
        build_atlas(io, state);
    }
}
BENCHMARK(BM_Latin1Fonts)->Unit(benchmark::kMillisecond);

}  // namespace
