// Exporting a 640 x 400-pixel animation of 500 frames with small changes
// between frames, against gifsicle -O2 optimising the same frames written
// whole: the counters give the time and size ratios (ours / gifsicle).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "vorlatine_io/gif_export.hpp"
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

// The same frames, every one written whole over one global table: the input gifsicle optimises.
std::vector<std::uint8_t> whole_frames_gif(const Document& doc, std::uint32_t scale) {
    ExactColorTable table;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) (void)table.add_colors(*render_frame(doc, f, 1));
    const auto width = static_cast<std::uint16_t>(columns * 8 * scale);
    const auto height = static_cast<std::uint16_t>(rows * 16 * scale);
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, table.rgb, true);
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
        const RenderedImage image = *render_frame(doc, f, 1);
        auto frame = map_to_palette(image, &table, scale, PixelRect{0, 0, image.width, image.height});
        GifImage gif_image = std::move(**frame);
        gif_image.disposal = 1;
        (void)encoder->write_image(gif_image, 4);
    }
    return *encoder->finish();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GifExportAgainstGifsicle(benchmark::State& state) {
    const auto scale = static_cast<std::uint32_t>(state.range(0));
    const Document doc = animation();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorlatine-gif-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / "frames.gif", output = folder / "optimised.gif";
    {
        const std::vector<std::uint8_t> frames = whole_frames_gif(doc, scale);
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size()));
    }
    const std::string command = "gifsicle -O2 -o '" + output.string() + "' '" + input.string() + "'";

    double ours = 0, theirs = 0;
    std::size_t our_bytes = 0, their_bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto job = GifExportJob::create(Shared<Document>(doc), scale, true);
        auto step = job->step();
        while (step.is_working()) step = job->step();
        if (!step.is_done()) {
            state.SkipWithError(step.error().message().c_str());
            break;
        }
        const double took = seconds_since(start);
        ours += took;
        our_bytes = step.result().bytes.size();
        state.SetIterationTime(took);

        const auto baseline_start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gifsicle -O2 failed or is not installed");
            break;
        }
        theirs += seconds_since(baseline_start);
        their_bytes = std::filesystem::file_size(output);
    }
    std::filesystem::remove_all(folder);
    if (theirs > 0 && their_bytes > 0) {
        state.counters["time_ratio"] = ours / theirs;
        state.counters["size_ratio"] = static_cast<double>(our_bytes) / static_cast<double>(their_bytes);
        state.counters["our_bytes"] = static_cast<double>(our_bytes);
        state.counters["gifsicle_bytes"] = static_cast<double>(their_bytes);
        state.counters["gifsicle_s"] = theirs / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_GifExportAgainstGifsicle)->Arg(1)->Arg(4)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlatine
