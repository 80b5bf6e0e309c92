// The canvas textures on the largest documents, with a store that only counts what would be uploaded. A
// one-cell change on 1024 x 1024 cells of 8 x 16 (a 4096 x 8192 texture at factor 2) against a whole rebuild of
// that texture; the whole rebuild and a frame switch with the onion skin on at factors 2 and 12, each beside a
// same-run baseline, a warm memcpy of the bytes it hands to the store (the least their upload costs, which the
// counting store leaves out), and one reduced render of the frame, the least a frame switch can render; drawing a glyph
// atlas page against patching one glyph of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

#include "ratio.hpp"
#include "render_sample.hpp"
#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_render/reduced.hpp"

namespace {

using namespace vorlatine;

// Counts the bytes handed over, as a renderer would upload them.
class CountingStore final : public TextureStore {
public:
    std::uint64_t uploaded = 0;

    std::optional<TextureId> create(std::string_view, const RenderedImage& image, const TextureOptions&) override {
        if (!is_texture_image(image, max_side())) return std::nullopt;
        uploaded += image.rgba.size();
        sizes_[next_] = {image.width, image.height};
        return TextureId{next_++};
    }
    bool replace(TextureId texture, const RenderedImage& image) override {
        uploaded += image.rgba.size();
        sizes_[texture.value] = {image.width, image.height};
        return true;
    }
    bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) override {
        const auto [width, height] = sizes_.at(texture.value);
        if (x + image.width > width || y + image.height > height) return false;
        uploaded += image.rgba.size();
        return true;
    }
    void free(TextureId texture) override { sizes_.erase(texture.value); }
    std::uint32_t max_side() const override { return 16384; }
    void end_frame() override {}

private:
    std::uintptr_t next_ = 1;
    std::map<std::uintptr_t, std::pair<std::uint32_t, std::uint32_t>> sizes_;
};

Session& large_session(std::uint32_t cell_width, std::uint32_t cell_height) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, Session> sessions;
    auto found = sessions.find({cell_width, cell_height});
    if (found == sessions.end()) {
        Session session = Session::create(bench::random_drawing(1024, 1024, cell_width, cell_height));
        session.insert_frame(true);
        session.insert_frame(true);
        session.current_frame = 1;
        found = sessions.emplace(std::pair{cell_width, cell_height}, std::move(session)).first;
    }
    return found->second;
}

void report_upload(benchmark::State& state, const CountingStore& store, std::uint64_t before) {
    state.counters["bytes_uploaded"] =
        benchmark::Counter(static_cast<double>(store.uploaded - before), benchmark::Counter::kAvgIterations);
}

void BM_OneCellPatch(benchmark::State& state) {
    Session& session = large_session(8, 16);
    CountingStore store;
    CanvasViewState view;
    session.add_region(ChangedRegion::all());
    update_canvas_textures(view, store, session, std::nullopt);
    const std::uint64_t before = store.uploaded;
    std::uint32_t cell = 0;
    for (auto _ : state) {
        cell = (cell + 97) % 1024;
        session.add_region(ChangedRegion::rect(cell, 1023 - cell, 1, 1));
        benchmark::DoNotOptimize(update_canvas_textures(view, store, session, std::nullopt));
    }
    report_upload(state, store, before);
}
BENCHMARK(BM_OneCellPatch)->Unit(benchmark::kMicrosecond);

// The same-run baseline of a whole update: a memcpy, between two buffers in use, of as many bytes as the update
// hands to the store, the least its upload costs.
struct WarmCopy {
    std::vector<std::uint8_t> from, to;
    explicit WarmCopy(std::uint64_t bytes) : from(bytes, 1), to(bytes, 2) {}
    void operator()() {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

void BM_WholeRebuild(benchmark::State& state) {
    Session& session = large_session(8, 16);
    CountingStore store;
    CanvasViewState view;
    session.add_region(ChangedRegion::all());
    update_canvas_textures(view, store, session, std::nullopt);
    std::uint64_t before = store.uploaded;
    session.add_region(ChangedRegion::all());
    update_canvas_textures(view, store, session, std::nullopt);
    WarmCopy copy(store.uploaded - before);
    before = store.uploaded;
    bench::time_against(state, copy, [&] {
        session.add_region(ChangedRegion::all());
        benchmark::DoNotOptimize(update_canvas_textures(view, store, session, std::nullopt));
    });
    report_upload(state, store, before);
}
BENCHMARK(BM_WholeRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cell sizes of the two cases: 8 x 16 gives factor 2, 64 x 64 gives factor 12.
std::pair<std::uint32_t, std::uint32_t> cells_of(const benchmark::State& state) {
    return state.range(0) == 2 ? std::pair{8u, 16u} : std::pair{64u, 64u};
}

void BM_ReducedRenderBaseline(benchmark::State& state) {
    const auto [width, height] = cells_of(state);
    const Session& session = large_session(width, height);
    const auto factor = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        auto image = render_reduced(session.document, 1, {0, 0, 1024, 1024}, CellShape::Native, factor);
        benchmark::DoNotOptimize(image->image.rgba.data());
    }
}
BENCHMARK(BM_ReducedRenderBaseline)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_FrameSwitchWithOnionSkin(benchmark::State& state) {
    const auto [width, height] = cells_of(state);
    Session& session = large_session(width, height);
    CountingStore store;
    CanvasViewState view;
    view.onion_skin_visible = true;
    session.add_region(ChangedRegion::all());
    update_canvas_textures(view, store, session, std::nullopt);
    if (view.canvas_texture.factor != static_cast<std::uint32_t>(state.range(0))) {
        state.SkipWithError("unexpected reduction factor");
    }
    const auto switch_frame = [&] {
        session.current_frame = session.current_frame == 1 ? 2 : 1;
        session.add_region(ChangedRegion::all());
        benchmark::DoNotOptimize(update_canvas_textures(view, store, session, std::nullopt));
    };
    std::uint64_t before = store.uploaded;
    switch_frame();
    WarmCopy copy(store.uploaded - before);
    before = store.uploaded;
    bench::time_against(state, copy, switch_frame);
    session.current_frame = 1;
    report_upload(state, store, before);
}
BENCHMARK(BM_FrameSwitchWithOnionSkin)->Arg(2)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

// 256 glyphs of 8 x 16: one whole page; the second font differs in one glyph.
std::pair<Shared<Font>, Shared<Font>> page_fonts() {
    const Shared<Font> font = bench::random_drawing(1, 1, 8, 16).font;
    Shared<Font> full = font;
    for (GlyphId id = 95; id < 256; ++id) {
        static_cast<void>(Font::insert_glyph(full, id, std::nullopt, *font->glyphs[id % 95].bitmap));
    }
    Shared<Font> edited = full;
    Bitmap bitmap = *edited->glyphs[40].bitmap;
    bitmap[0] = bitmap[0] == 0 ? 1 : 0;
    edited.make_mut().glyphs[40].bitmap = Shared<Bitmap>(std::move(bitmap));
    return {full, edited};
}

void BM_AtlasPageDrawBaseline(benchmark::State& state) {
    const auto [font, edited] = page_fonts();
    CountingStore store;
    std::uint64_t pass = 1;
    const std::uint64_t before = store.uploaded;
    for (auto _ : state) {
        GlyphAtlas atlas;
        benchmark::DoNotOptimize(atlas.glyph_tile(store, ++pass, font, 0));
    }
    report_upload(state, store, before);
}
BENCHMARK(BM_AtlasPageDrawBaseline)->Unit(benchmark::kMicrosecond);

void BM_AtlasOneGlyphPatch(benchmark::State& state) {
    const auto [font, edited] = page_fonts();
    CountingStore store;
    GlyphAtlas atlas;
    atlas.glyph_tile(store, 1, font, 0);
    const std::uint64_t before = store.uploaded;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(atlas.glyph_tile(store, 1, flip ? edited : font, 0));
    }
    report_upload(state, store, before);
}
BENCHMARK(BM_AtlasOneGlyphPatch)->Unit(benchmark::kMicrosecond);

}  // namespace
