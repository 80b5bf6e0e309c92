// The canvas view's textures on the largest document, 1024 x 1024 cells of 8 x 16 in 4 layers with the onion skin
// on, in the canvas area of a window of about 1600 x 1000, at the fit and at zooms 1 and 32: a frame switch, a pan
// by a screen, a one-cell pencil stroke, and the whole canvas deleted, undone and redone, each from the input to the
// textures written, beside a same-run baseline (bench/ratio.hpp): one screen of RGBA copied between two warm
// buffers, or for the one-cell stroke one cell's pixels written into a texture of the same store. Each runs with
// two stores (argument "gl"): 0, one that copies what it is handed into warm memory (the least an upload costs); 1,
// the program's own OpenGL store on a hidden window of the X server in DISPLAY (Mesa's software renderer under
// Xvfb), with the upload finished inside the time; without an X server those are skipped. The canvas renders on a
// crew of threads while the interface thread waits: the time and the ratio are the interface thread's wall time,
// and "subject_cpu_ms" adds what all the threads spent.
// A frame jump in the Animation tab's picture. Then drawing a glyph atlas page against patching one glyph of it.
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ratio.hpp"
#include "render_sample.hpp"
#include "vorlatine_app/animation_tab/animation_preview.hpp"
#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/canvas/textures.hpp"
#include "vorlatine_app/platform/hidden_gl_context.hpp"
#include "vorlatine_app/platform/textures_gl.hpp"

namespace {

using namespace vorlatine;

// A store that counts the bytes handed over, and finishes its uploads when asked.
class MeasuredStore : public TextureStore {
public:
    std::uint64_t uploaded = 0;
    // Waits until every upload handed over has been done.
    virtual void finish() {}
};

// Copies every byte handed over into memory kept warm, as a renderer uploading them would at the least.
class CopyingStore final : public MeasuredStore {
public:
    std::optional<TextureId> create(std::string_view, const RenderedImage& image, const TextureOptions&) override {
        if (!is_texture_image(image, max_side())) return std::nullopt;
        take(image);
        sizes_[next_] = {image.width, image.height};
        return TextureId{next_++};
    }
    bool replace(TextureId texture, const RenderedImage& image) override {
        take(image);
        sizes_[texture.value] = {image.width, image.height};
        return true;
    }
    bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) override {
        const auto [width, height] = sizes_.at(texture.value);
        if (x + image.width > width || y + image.height > height) return false;
        take(image);
        return true;
    }
    void free(TextureId texture) override { sizes_.erase(texture.value); }
    std::uint32_t max_side() const override { return 16384; }
    void end_frame() override {}

private:
    void take(const RenderedImage& image) {
        if (copy_.size() < image.rgba.size()) copy_.resize(image.rgba.size(), 1);
        std::memcpy(copy_.data(), image.rgba.data(), image.rgba.size());
        benchmark::DoNotOptimize(copy_.data());
        benchmark::ClobberMemory();
        uploaded += image.rgba.size();
    }

    std::uintptr_t next_ = 1;
    std::map<std::uintptr_t, std::pair<std::uint32_t, std::uint32_t>> sizes_;
    std::vector<std::uint8_t> copy_;
};

// The program's OpenGL store on a hidden window of the X server in DISPLAY, made once for the whole run; null
// without an X server or OpenGL 3.2.
GlTextureStore* shared_gl_store() {
    static GlTextureStore* const store = []() -> GlTextureStore* {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return nullptr;
        auto context = HiddenGlContext::create();
        if (!context) return nullptr;
        // Both stay until the run ends, never destroyed: the context must outlive every texture.
        static_cast<void>(new HiddenGlContext(std::move(*context)));
        return new GlTextureStore();
    }();
    return store;
}

// The OpenGL store, counting what it is handed; its textures are freed with it.
class GlStore final : public MeasuredStore {
public:
    explicit GlStore(GlTextureStore& gl) : gl_(&gl) {}
    GlStore(const GlStore&) = delete;
    GlStore& operator=(const GlStore&) = delete;
    ~GlStore() override {
        for (const std::uintptr_t texture : made_) gl_->free(TextureId{texture});
    }

    std::optional<TextureId> create(std::string_view name, const RenderedImage& image,
                                    const TextureOptions& options) override {
        uploaded += image.rgba.size();
        const auto texture = gl_->create(name, image, options);
        if (texture) made_.push_back(texture->value);
        return texture;
    }
    bool replace(TextureId texture, const RenderedImage& image) override {
        uploaded += image.rgba.size();
        return gl_->replace(texture, image);
    }
    bool write(TextureId texture, std::uint32_t x, std::uint32_t y, const RenderedImage& image) override {
        uploaded += image.rgba.size();
        return gl_->write(texture, x, y, image);
    }
    void free(TextureId texture) override {
        std::erase(made_, texture.value);
        gl_->free(texture);
    }
    std::uint32_t max_side() const override { return gl_->max_side(); }
    void end_frame() override { gl_->end_frame(); }
    void finish() override { glFinish(); }

private:
    GlTextureStore* gl_;
    std::vector<std::uintptr_t> made_;
};

// The canvas area of a window of about 1600 x 1000: the window less its bars and side panels.
const Rect canvas_area{{260, 70}, {1420, 940}};

// 1024 x 1024 cells of 8 x 16 in 4 layers, every one of them drawn, and nine frames: each the first with a
// bottom layer of its own, so that the onion skin has marks everywhere.
Session& large_session() {
    static Session session = [] {
        Session made = Session::create(bench::layered_drawing(1024, 1024, 8, 16, 4));
        for (int copy = 1; copy < 9; ++copy) made.insert_frame(true);
        Document& document = made.document;
        for (std::size_t frame = 1; frame < 9; ++frame) {
            document.cels[document.cel_index(0, frame)] = bench::layered_drawing(1024, 1024, 8, 16, 1, frame).cels[0];
        }
        made.current_frame = 1;
        return Session::create(std::move(made.document));
    }();
    return session;
}

// Whether a benchmark of the OpenGL store (argument `gl` 1, the second one by default) must be skipped, having said
// why.
bool skip_without_gl(benchmark::State& state, int gl = 1) {
    if (state.range(gl) == 0 || shared_gl_store() != nullptr) return false;
    state.SkipWithError("no OpenGL: DISPLAY names no X server with OpenGL 3.2");
    return true;
}

std::unique_ptr<MeasuredStore> make_store(const benchmark::State& state, int gl = 1) {
    if (state.range(gl) == 0) return std::make_unique<CopyingStore>();
    return std::make_unique<GlStore>(*shared_gl_store());
}

// The canvas view of the large session, as the canvas places it: at the fit (zoom 0.25 for this canvas) or at a
// zoom level, the image's centre on the area's, `down` points of pan.
struct View {
    Session& session = large_session();
    std::unique_ptr<MeasuredStore> owned_store;
    MeasuredStore& store;
    CanvasViewState state;
    float zoom = 1;
    float down = 0;

    explicit View(const benchmark::State& bench) : owned_store(make_store(bench)), store(*owned_store) {
        const auto [width, height] = full_image_size(session.document, false);
        CanvasView view;
        fit_to_window(view, {canvas_area.width(), canvas_area.height()}, 1, {float(width), float(height)}, 1);
        zoom = bench.range(0) == 0 ? view.zoom : float(bench.range(0));
        state.onion_skin_visible = true;
        session.current_frame = 1;
        session.add_region(ChangedRegion::all());
        update();
    }
    Rect image() const {
        const auto [width, height] = full_image_size(session.document, false);
        return image_rect(canvas_area, {0, down}, image_size_points({float(width), float(height)}, zoom, 1), 1);
    }
    void update() {
        benchmark::DoNotOptimize(
            update_canvas_textures(state, store, session, std::nullopt, {image(), canvas_area, zoom}));
        store.finish();
    }
};

// The same-run baseline of every canvas benchmark: one screen of RGBA copied between two warm buffers, the least
// that showing a screen of new pixels costs.
struct ScreenCopy {
    std::vector<std::uint8_t> from, to;
    ScreenCopy()
        : from(std::size_t(canvas_area.width()) * std::size_t(canvas_area.height()) * 4, 1), to(from.size(), 2) {}
    void operator()() {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

template <class Store>
void report_upload(benchmark::State& state, const Store& store, std::uint64_t before) {
    state.counters["bytes_uploaded"] =
        benchmark::Counter(static_cast<double>(store.uploaded - before), benchmark::Counter::kAvgIterations);
}

// From the input to the textures written, against `floor`.
template <class Floor, class Subject>
void time_view(benchmark::State& state, View& view, Floor&& floor, Subject&& subject) {
    const std::uint64_t before = view.store.uploaded;
    bench::time_wall_against(state, floor, [&] {
        subject();
        view.update();
    });
    report_upload(state, view.store, before);
}

// Against a warm screen copy.
template <class Subject>
void time_view(benchmark::State& state, View& view, Subject&& subject) {
    time_view(state, view, ScreenCopy(), subject);
}

// The zooms (0 for the fit) by the two stores.
void zooms_and_stores(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"zoom", "gl"})->ArgsProduct({{0, 1, 32}, {0, 1}});
}

void switch_frame(Session& session, std::size_t frame) {
    session.current_frame = frame;
    session.add_region(ChangedRegion::all());
}

// Arguments: the zoom (0 for the fit) and the store. A step to the next frame: the frames before the current one are
// drawn already, the one after it is not.
void BM_FrameStepWithOnionSkin(benchmark::State& state) {
    if (skip_without_gl(state)) return;
    View view(state);
    Session& session = view.session;
    ScreenCopy copy;
    std::uint64_t before = view.store.uploaded;
    // Untimed: back to frame 0, with frame 1 drawn and frame 2 not (the one spare picture holds frame 3, from the
    // step before).
    const auto prepare = [&] {
        if (session.current_frame == 0) return;
        switch_frame(session, 3);
        view.update();
        switch_frame(session, 0);
        view.update();
    };
    bench::time_wall_against(state, prepare, copy, [&] {
        switch_frame(session, 1);
        view.update();
    });
    report_upload(state, view.store, before);
}
BENCHMARK(BM_FrameStepWithOnionSkin)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);

// A jump to a frame far from the current one: none of the three pictures it shows is drawn. The jumps go round
// frames 1, 4 and 7, whose neighbours are apart, so that the one spare picture (kept from the frames before)
// never holds one of them.
void BM_FrameJumpWithOnionSkin(benchmark::State& state) {
    if (skip_without_gl(state)) return;
    View view(state);
    time_view(state, view, [&] { switch_frame(view.session, (view.session.current_frame + 3) % 9); });
    switch_frame(view.session, 1);
}
BENCHMARK(BM_FrameJumpWithOnionSkin)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PanByAScreen(benchmark::State& state) {
    if (skip_without_gl(state)) return;
    View view(state);
    time_view(state, view, [&] { view.down = view.down == 0 ? -canvas_area.height() : 0; });
}
BENCHMARK(BM_PanByAScreen)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Animation tab's picture of the large session: the tab's scroll area of about 300 x 560 points beside the
// canvas, scrolled to the picture's middle, at the reduction a texture of the whole picture would take (2 here). A
// jump to a far frame, as playback makes; the argument is the store.
void BM_FrameJumpInTheAnimationTab(benchmark::State& state) {
    if (skip_without_gl(state, 0)) return;
    Session& session = large_session();
    const std::unique_ptr<MeasuredStore> store = make_store(state, 0);
    AnimationTabState preview;
    set_preview_scale(preview, session.document, std::nullopt, store->max_side());
    const Rect area{{1100, 300}, {1400, 860}};
    const Vec2 corner{area.min.x - float(reduced_side(preview.width, preview.factor)) / 2,
                      area.min.y - float(reduced_side(preview.height, preview.factor)) / 2};
    const PicturePlacement placement = preview_placement(preview, corner, area, 1);
    const auto update = [&] {
        benchmark::DoNotOptimize(
            update_visible_pictures(preview.pictures, false, *store, session, preview.square_cells, placement));
        store->finish();
    };
    session.current_frame = 1;
    session.add_region(ChangedRegion::all());
    update();
    ScreenCopy copy;
    const std::uint64_t before = store->uploaded;
    bench::time_wall_against(state, copy, [&] {
        switch_frame(session, (session.current_frame + 3) % 9);
        update();
    });
    report_upload(state, *store, before);
    switch_frame(session, 1);
    release_visible_pictures(preview.pictures, *store, session);
}
BENCHMARK(BM_FrameJumpInTheAnimationTab)
    ->ArgNames({"gl"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The least a one-cell change costs: one cell's pixels, at their size in the document, written into a texture of
// the store and the upload finished. The texture is the floor's own, made before the timing.
class OneCellWrite {
public:
    explicit OneCellWrite(MeasuredStore& store) : store_(&store) {
        const Document& document = large_session().document;
        cell_.width = document.font->cell_width;
        cell_.height = document.font->cell_height;
        cell_.rgba.assign(std::size_t{cell_.width} * cell_.height * 4, 0x80);
        texture_ = store.create("one cell", cell_, {});
    }
    OneCellWrite(const OneCellWrite&) = delete;
    OneCellWrite& operator=(const OneCellWrite&) = delete;
    ~OneCellWrite() {
        if (texture_) store_->free(*texture_);
    }

    bool made() const { return texture_.has_value(); }
    void operator()() {
        cell_.rgba[0] ^= 1;  // new pixels each time
        benchmark::DoNotOptimize(store_->write(*texture_, 0, 0, cell_));
        store_->finish();
    }

private:
    MeasuredStore* store_;
    RenderedImage cell_;
    std::optional<TextureId> texture_;
};

// A one-cell pencil stroke in the middle of the view, its press and its release.
void BM_OneCellStroke(benchmark::State& state) {
    if (skip_without_gl(state)) return;
    View view(state);
    view.session.set_left_tool(Tool::Pencil);
    view.session.current_layer = 3;  // the top layer: every stroke shows
    OneCellWrite floor(view.store);
    if (!floor.made()) {
        state.SkipWithError("the store made no texture of one cell");
        return;
    }
    std::int32_t column = 0;
    const auto stroke = [&] {
        column = (column + 1) % 7;  // odd, so that each cell takes the other glyph the next time
        view.session.brush_glyph = view.session.brush_glyph == 40 ? 41 : 40;
        view.session.pointer_pressed(PointerButton::Left, 508 + column, 512);
        view.session.pointer_released(PointerButton::Left, 508 + column, 512);
    };
    // The first edit of a fresh session takes a hundred milliseconds or more, once: untimed, as the benchmarks before
    // this one do it in a whole run.
    stroke();
    view.update();
    time_view(state, view, std::ref(floor), stroke);
    // Leave the shared session as it was for the benchmarks that follow.
    view.session.history = {};
}
BENCHMARK(BM_OneCellStroke)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole canvas deleted, the deletion undone and redone, each with the session's own work; the steps between
// that the timed one needs run untimed.
enum class Step { Delete, Undo, Redo };

void time_whole_canvas(benchmark::State& state, Step step) {
    if (skip_without_gl(state)) return;
    View view(state);
    Session& session = view.session;
    session.current_layer = 0;
    const auto remove = [&] {
        session.select_all();
        session.delete_selection();
    };
    const auto settle = [&](auto&& change) {
        change();
        view.update();
    };
    ScreenCopy copy;
    std::uint64_t before = view.store.uploaded;
    bench::Span baseline, subject;
    for (auto _ : state) {
        if (step != Step::Delete) settle(remove);
        if (step == Step::Redo) settle([&] { session.undo(); });
        baseline += bench::span_of(copy);
        const bench::Span took = bench::span_of([&] {
            if (step == Step::Delete) remove();
            if (step == Step::Undo) session.undo();
            if (step == Step::Redo) session.redo();
            view.update();
        });
        subject += took;
        state.SetIterationTime(took.wall);
        if (step != Step::Undo) settle([&] { session.undo(); });
        session.history = {};
        session.selection.reset();
    }
    bench::report_spans(state, baseline, subject);
    report_upload(state, view.store, before);
}

void BM_WholeCanvasDelete(benchmark::State& state) { time_whole_canvas(state, Step::Delete); }
void BM_WholeCanvasUndo(benchmark::State& state) { time_whole_canvas(state, Step::Undo); }
void BM_WholeCanvasRedo(benchmark::State& state) { time_whole_canvas(state, Step::Redo); }
BENCHMARK(BM_WholeCanvasDelete)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCanvasUndo)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCanvasRedo)->Apply(zooms_and_stores)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the bytes handed over, for the glyph atlas.
class CountingStore final : public TextureStore {
public:
    std::uint64_t uploaded = 0;

    std::optional<TextureId> create(std::string_view, const RenderedImage& image, const TextureOptions&) override {
        uploaded += image.rgba.size();
        return TextureId{next_++};
    }
    bool replace(TextureId, const RenderedImage& image) override {
        uploaded += image.rgba.size();
        return true;
    }
    bool write(TextureId, std::uint32_t, std::uint32_t, const RenderedImage& image) override {
        uploaded += image.rgba.size();
        return true;
    }
    void free(TextureId) override {}
    std::uint32_t max_side() const override { return 16384; }
    void end_frame() override {}

private:
    std::uintptr_t next_ = 1;
};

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
