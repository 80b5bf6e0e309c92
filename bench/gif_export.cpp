// Exporting two animations: a 640 x 400-pixel one of 500 frames with small
// changes between frames, and the README's drawing (docs/sample.vorlatine,
// 704 x 352 pixels, 3 frames that change in many places); each at scales 1
// and 4. Time: against the least the export must do, in the same benchmark,
// which prints the ratio: render every frame in both of its passes and gather
// the colours in the first. The ratio is what comparing, cropping, mapping and
// encoding the frames add. Size: against the smaller of what gifsicle -O2
// makes of the same frames written whole and of the export itself, so that
// gifsicle starts from its own choices or from ours, whichever serves it
// better. gifsicle's time is not measured: it runs as its own process, reads
// and writes files and decodes every whole frame first, so it would not
// compare.
//
// Memory: the document is warm on both sides (made once, before the timing);
// both render their images in fresh memory in every iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "ratio.hpp"
#include "vorlatine_io/gif_export.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {
namespace {

constexpr std::uint32_t columns = 80, rows = 25;  // 8 x 16 cells: 640 x 400 pixels
constexpr std::size_t frame_count = 500;

Document animation() {
    std::mt19937 random(5);
    Shared<Font> font = *Font::create(8, 16);
    for (GlyphId id = 0; id < 32; ++id) {
        Bitmap bitmap(8 * 16);
        for (auto& p : bitmap) p = random() % 3 == 0;
        (void)Font::insert_glyph(font, id, std::nullopt, bitmap);
    }
    Document doc = *Document::create(columns, rows, font);
    doc.palette.resize(16);
    auto random_cell = [&] {
        return Cell{CellGlyph{static_cast<GlyphId>(random() % 32), static_cast<ColorId>(random() % 16)},
                    static_cast<ColorId>(random() % 4)};
    };
    Grid grid = Grid::create(columns, rows);
    for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x < columns; ++x)
            grid.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), random_cell());
    doc.cels.clear();
    doc.frames.clear();
    for (std::size_t f = 0; f < frame_count; ++f) {
        // A cursor walking along the rows, typing into its cell and the two after it.
        const auto x = static_cast<std::int32_t>(f * 7 % (columns - 2));
        const auto y = static_cast<std::int32_t>(f * 3 % rows);
        for (std::int32_t k = 0; k < 3; ++k) grid.set(x + k, y, random_cell());
        doc.cels.push_back(grid);
        doc.frames.push_back(Frame{40});
    }
    return doc;
}

// The same frames, every one written whole over one global table: an input gifsicle optimises. At scale 4
// they pass the export's 256 MiB cap, so the buffer has none; none when a frame cannot be written.
std::optional<std::vector<std::uint8_t>> whole_frames_gif(const Document& doc, std::uint32_t scale) {
    ExactColorTable table;
    bool transparency = false;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        const RenderedImage image = *render_frame(doc, f, 1);
        (void)table.add_colors(image);
        transparency = transparency || has_transparent_pixel(image);
    }
    if (transparency) table.add_transparent_entry();
    const RenderedImage first = *render_frame(doc, 0, 1);
    auto encoder = GifEncoder::start(LimitedBuffer{std::numeric_limits<std::size_t>::max()},
                                     static_cast<std::uint16_t>(first.width * scale),
                                     static_cast<std::uint16_t>(first.height * scale), table.rgb, true);
    if (!encoder) return std::nullopt;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        const RenderedImage image = *render_frame(doc, f, 1);
        auto frame = map_to_palette(image, &table, scale, PixelRect{0, 0, image.width, image.height});
        if (!frame || !*frame) return std::nullopt;
        GifImage gif_image = std::move(**frame);
        // A whole frame with transparent pixels must not show the one before through them.
        gif_image.disposal = transparency ? 2 : 1;
        if (!encoder->write_image(gif_image, static_cast<std::uint16_t>(doc.frames[f].duration_ms / 10)))
            return std::nullopt;
    }
    auto bytes = encoder->finish();
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

const Document& animation_document() {
    static const Document doc = animation();
    return doc;
}

// The README's drawing, as its file in the source tree holds it; none when it cannot be read.
const Document* sample_document() {
    static const std::optional<Document> doc = []() -> std::optional<Document> {
        std::stringstream text;
        text << std::ifstream(VORLATINE_SAMPLE_PROJECT).rdbuf();
        auto read = read_project(text.str());
        if (!read) return std::nullopt;
        return std::move(*read);
    }();
    return doc ? &*doc : nullptr;
}

enum Subject : std::int64_t { SmallChanges, Sample };

const Document* subject_document(std::int64_t subject) {
    return subject == SmallChanges ? &animation_document() : sample_document();
}

std::optional<std::uintmax_t> gifsicle_o2_bytes(const std::filesystem::path& folder,
                                                const std::vector<std::uint8_t>& gif) {
    const std::filesystem::path input = folder / "input.gif", output = folder / "optimised.gif";
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    const std::string command = "gifsicle -O2 -o '" + output.string() + "' '" + input.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return std::filesystem::file_size(output);
}

// The smaller of gifsicle -O2's outputs for the whole frames and for the
// export, none when both failed or gifsicle is not installed. Measured once
// per document and scale: Google Benchmark calls a benchmark several times
// while it settles the iteration count.
std::optional<std::uintmax_t> gifsicle_bytes(std::int64_t subject, std::uint32_t scale,
                                             const std::vector<std::uint8_t>& export_bytes) {
    static std::map<std::pair<std::int64_t, std::uint32_t>, std::optional<std::uintmax_t>> measured;
    if (const auto known = measured.find({subject, scale}); known != measured.end()) return known->second;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorlatine-gif-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::optional<std::uintmax_t> bytes = gifsicle_o2_bytes(folder, export_bytes);
    if (const auto frames = whole_frames_gif(*subject_document(subject), scale))
        if (const auto from_whole = gifsicle_o2_bytes(folder, *frames); from_whole && (!bytes || *from_whole < *bytes))
            bytes = from_whole;
    std::filesystem::remove_all(folder);
    measured[{subject, scale}] = bytes;
    return bytes;
}

void render_passes(const Document& doc) {
    ExactColorTable table;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        const RenderedImage image = *render_frame(doc, f, 1);
        benchmark::DoNotOptimize(table.add_colors(image));
    }
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        const RenderedImage image = *render_frame(doc, f, 1);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

void BM_GifExport(benchmark::State& state) {
    const std::int64_t subject = state.range(0);
    const auto scale = static_cast<std::uint32_t>(state.range(1));
    if (!subject_document(subject)) {
        state.SkipWithError("cannot read " VORLATINE_SAMPLE_PROJECT);
        return;
    }
    const Shared<Document> doc(subject_document(subject)->clone());
    std::vector<std::uint8_t> our_gif;
    bench::time_against(
        state, [&] { render_passes(*doc); },
        [&] {
            auto job = GifExportJob::create(doc, scale, true);
            auto step = job->step();
            while (step.is_working()) step = job->step();
            if (!step.is_done()) {
                state.SkipWithError(step.error().message().c_str());
                return;
            }
            our_gif = std::move(step.result().bytes);
            benchmark::DoNotOptimize(our_gif.data());
        });
    const std::size_t our_bytes = our_gif.size();
    state.counters["bytes"] = static_cast<double>(our_bytes);
    if (const auto theirs = gifsicle_bytes(subject, scale, our_gif); theirs && *theirs > 0) {
        state.counters["gifsicle_bytes"] = static_cast<double>(*theirs);
        state.counters["size_ratio"] = static_cast<double>(our_bytes) / static_cast<double>(*theirs);
        state.SetLabel("size_ratio: ours / gifsicle -O2 (its time is not comparable and not measured)");
    } else {
        state.SetLabel("no size ratio: gifsicle -O2 failed on both inputs, or gifsicle is not installed");
    }
}
BENCHMARK(BM_GifExport)
    ->ArgNames({"document", "scale"})
    ->Args({SmallChanges, 1})
    ->Args({SmallChanges, 4})
    ->Args({Sample, 1})
    ->Args({Sample, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlatine
