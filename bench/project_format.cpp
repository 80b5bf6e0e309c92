// Project text speed on a large project: 1024 x 1024 cells, 4 layers, 10
// frames, 40 distinct cels with 80 % of their cells drawn (random glyphs of
// 95, random colours, a background in every other drawn cell), about 286 MB
// of text. Each benchmark times its baselines beside its subject in every
// iteration and prints the ratios as counters.
//
// Writing: the writer against a plain baseline that writes every cell's fields
// as the text has them, with std::to_chars, straight into a new text of the
// project text's size: as many bytes as the writer, so as many fresh pages.
// Both produce their text in fresh memory; the document read is warm (made
// before the timing). The writer in pieces, against the same baseline, hands
// its text a megabyte at a time to a sink that drops it, from a buffer new in
// each write.
//
// Loading, whole (read_project) and in steps (ProjectLoad): the load has to
// make 40 cels of 20 MiB, which costs page faults of fresh memory that no
// reader can avoid, and to read the text. So the baseline does both, timed
// whole: a scan of the text that finds every line with memchr and converts
// every run of digits with from_chars (warm: the text is made before the
// timing, as the load reads it), then the cels made new (every cell written
// once into fresh memory). The ratios are whole times over whole times, all
// measured in the same iteration. Before every side the allocator hands its
// free memory back to the system, so each side gets fresh pages alike. The peak counters are the most heap in use at
// once above what was in use before (the text excluded), for the load and for rendering its first frame into a new
// image, and for making a session of it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "cells_text.hpp"
#include "heap_count.hpp"
#include "ratio.hpp"
#include "text_scan.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_render/lib.hpp"

namespace {

using namespace vorlatine;
using bench::cells_to_text;
using bench::seconds_of;

constexpr std::uint32_t side = 1024;
constexpr std::size_t layer_count = 4;
constexpr std::size_t frame_count = 10;
constexpr GlyphId glyph_count = 95;

// xorshift64*: the 40 million cells are made in a moment.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t below(std::uint32_t n) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>(((state * 2685821657736338717ull) >> 32) % n);
    }
};

const Document& large_document() {
    static const Document doc = [] {
        Random random;
        Shared<Font> font = *Font::create(8, 8);
        for (GlyphId id = 0; id < glyph_count; ++id) {
            Bitmap bitmap(64);
            for (auto& b : bitmap) b = random.below(3) == 0;
            (void)Font::insert_glyph(font, id, char32_t(U' ' + id), std::move(bitmap));
        }
        const Palette palette = default_palette();
        std::vector<Grid> cels;
        for (std::size_t c = 0; c < layer_count * frame_count; ++c) {
            std::vector<Cell> cells(std::size_t{side} * side);
            for (Cell& cell : cells) {
                if (random.below(5) == 0) continue;
                cell.glyph = CellGlyph{random.below(glyph_count), random.below(64)};
                if (random.below(2) == 0) cell.background = random.below(64);
            }
            cels.push_back(Grid::from_cells(std::move(cells), side, side));
        }
        std::vector<Layer> layers(layer_count, Layer{"Layer", true, false});
        std::vector<Frame> frames(frame_count, Frame{100});
        return *Document::from_parts(side, side, CellShape::Native, palette, font, layers, frames, {}, std::move(cels));
    }();
    return doc;
}

const std::shared_ptr<const std::string>& large_text() {
    static const auto text = std::make_shared<const std::string>(write_project(large_document()));
    return text;
}

// Every freed block back to the system, so that the next side starts on fresh pages.
void release_free_memory() { malloc_trim(0); }

// The subject against the formatting floor, each side on fresh pages.
template <class Subject>
void time_against_floor(benchmark::State& state, Subject&& subject) {
    const Document& doc = large_document();
    const std::size_t text_size = large_text()->size();
    bench::time_against(
        state, release_free_memory,
        [&] {
            std::string out;
            cells_to_text(doc, out, text_size);
        },
        subject);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_size));
    state.counters["text_bytes"] = double(text_size);
}

void BM_WriteProject(benchmark::State& state) {
    time_against_floor(state, [&] {
        const std::string text = write_project(large_document());
        benchmark::DoNotOptimize(text.data());
    });
}
BENCHMARK(BM_WriteProject)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteProjectInPieces(benchmark::State& state) {
    std::size_t written = 0;
    const TextSink drop = [&](std::string_view piece) -> std::expected<void, IoError> {
        benchmark::DoNotOptimize(piece.data());
        benchmark::ClobberMemory();
        written += piece.size();
        return {};
    };
    bool failed = false;
    time_against_floor(state, [&] {
        std::string buffer;
        failed |= !write_project_in_pieces(large_document(), drop, buffer);
    });
    if (failed || written != state.iterations() * large_text()->size())
        state.SkipWithError("the pieces are not the text");
}
BENCHMARK(BM_WriteProjectInPieces)->UseManualTime()->Unit(benchmark::kMillisecond);

// As a writer that keeps its text writes: each side into a text it keeps,
// written once before the timing, so its pages are in place.
void BM_WriteProjectIntoKeptText(benchmark::State& state) {
    const Document& doc = large_document();
    const std::size_t text_size = large_text()->size();
    std::string baseline_text, subject_text;
    cells_to_text(doc, baseline_text, text_size);
    write_project(doc, subject_text);
    bench::time_against(
        state, [&] { cells_to_text(doc, baseline_text, text_size); },
        [&] {
            write_project(doc, subject_text);
            benchmark::DoNotOptimize(subject_text.data());
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_size));
}
BENCHMARK(BM_WriteProjectIntoKeptText)->UseManualTime()->Unit(benchmark::kMillisecond);

// Baseline: the document's cels made new, every cell written once.
void make_fresh_cels(const Document& doc) {
    std::vector<std::vector<Cell>> cels;
    cels.reserve(doc.cels.size());
    for (const Grid& cel : doc.cels) cels.emplace_back(std::size_t{cel.width} * cel.height);
    benchmark::DoNotOptimize(cels.data());
}

// Baseline: every line found with memchr and every run of digits converted.
void scan_text(const std::string& text) { bench::scan_lines_and_numbers(text); }

void load_whole(const std::string& text) {
    auto document = read_project(text);
    benchmark::DoNotOptimize(document);
}

// The stepped load; the longest step goes into longest_ms.
void load_in_steps(const std::shared_ptr<const std::string>& text, double& longest_ms, bool& failed) {
    ProjectLoad load = ProjectLoad::create(text);
    for (;;) {
        const auto begin = std::chrono::steady_clock::now();
        ProjectLoad::Step step = load.step();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
        longest_ms = std::max(longest_ms, took.count());
        if (!step.is_working()) {
            failed = !step.is_done();
            benchmark::DoNotOptimize(step);
            return;
        }
    }
}

// The baseline is timed whole, the scan and the making of the cels one after
// the other, and so is each load; the ratios compare whole times measured side
// by side in the same iteration.
void BM_LoadProject(benchmark::State& state) {
    const auto& text = large_text();
    const Document& doc = large_document();
    double baseline = 0, whole = 0, stepped = 0, longest_step = 0;
    bool failed = false;
    for (auto _ : state) {
        const auto timed = [](auto&& work) {
            release_free_memory();
            return seconds_of(work);
        };
        baseline += timed([&] {
            scan_text(*text);
            make_fresh_cels(doc);
        });
        whole += timed([&] { load_whole(*text); });
        const double took = timed([&] { load_in_steps(text, longest_step, failed); });
        stepped += took;
        state.SetIterationTime(took);
    }
    if (failed) state.SkipWithError("the load failed");
    state.counters["baseline_ms"] = baseline * 1e3 / double(state.iterations());
    state.counters["whole_ms"] = whole * 1e3 / double(state.iterations());
    state.counters["stepped_ms"] = stepped * 1e3 / double(state.iterations());
    state.counters["whole_over_baseline"] = whole / baseline;
    state.counters["stepped_over_baseline"] = stepped / baseline;
    state.counters["stepped_over_whole"] = stepped / whole;
    state.counters["longest_step_ms"] = longest_step;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_LoadProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap at its fullest while the project loads in steps, while its first
// frame renders into a new image beside the loaded document, and while a
// session is made of it; not timed.
void BM_PeakMemory(benchmark::State& state) {
    const auto& text = large_text();
    std::size_t load_peak = 0, render_peak = 0, session_peak = 0;
    for (auto _ : state) {
        std::optional<Document> loaded;
        load_peak = bench::peak_during([&] {
            ProjectLoad load = ProjectLoad::create(text);
            for (;;) {
                ProjectLoad::Step step = load.step();
                if (step.is_working()) continue;
                if (step.is_done()) loaded = std::move(step.result());
                break;
            }
        });
        if (!loaded) {
            state.SkipWithError("the load failed");
            break;
        }
        render_peak = bench::peak_during([&] {
            auto image = render_frame(*loaded, 0, 1);
            benchmark::DoNotOptimize(image);
        });
        // The session shares the cels: what it adds is its glyph index.
        session_peak = bench::peak_during([&] {
            Session session = Session::create(std::move(*loaded));
            benchmark::DoNotOptimize(session);
        });
    }
    state.counters["text_bytes"] = double(text->size());
    state.counters["load_peak_bytes"] = double(load_peak);
    state.counters["render_peak_bytes"] = double(render_peak);
    state.counters["session_peak_bytes"] = double(session_peak);
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
