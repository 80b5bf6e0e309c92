// The Fonts window's work inside one frame on the interface thread:
// - opening a font text of 64 MiB: the bounded whole read, the UTF-8 check, the first 512 KiB step and the
//   start of the job for the rest; baseline: the same file read whole (read_whole_file). Bound: 250 ms, and a
//   heap peak of about three times the file (peak_bytes / file_bytes).
// - starting the conversion of a 16 MiB outline font: the copy into the shared source, the refusal checks and
//   the job's start; baseline: one copy of the same bytes. Bound: 100 ms.
// Both sides read files the page cache holds (warm: each side runs after the other), and the heap is fresh
// for each side (the previous side's buffers are released before it starts).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "heap_count.hpp"
#include "ratio.hpp"
#include "vorlatine_app/dialogs/fonts/window.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/fontblock.hpp"

namespace {

using namespace vorlatine;

// Starts nothing: the job's body is dropped, as if its worker ended at once. The frame's cost is the same.
struct DroppingSpawner final : JobSpawner {
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>>) override { return {}; }
};

std::filesystem::path bench_file(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("vorlatine-bench-") + std::to_string(::getpid()) + name);
}

// A font of 64 x 64 cells whose text is just under 64 MiB.
const std::filesystem::path& font_text_file() {
    static const std::filesystem::path path = [] {
        Shared<Font> font = *Font::create(64, 64);
        Bitmap bitmap(64 * 64, 0);
        for (std::size_t i = 0; i < bitmap.size(); i += 3) bitmap[i] = 1;
        // About 4.2 KiB of text a glyph.
        for (std::size_t i = 0; i < 15500; ++i)
            if (!Font::insert_glyph_fresh_id(font, std::nullopt, bitmap)) break;
        std::string text = write_font_file(*font);
        if (text.size() > (64u << 20)) text.resize(64u << 20);
        const auto file = bench_file("-font.vorlafont");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

const std::string& outline_bytes() {
    static const std::string bytes = [] {
        auto read = read_whole_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        std::string padded = read ? *read : std::string();
        padded.resize(16u << 20, '\0');  // trailing bytes that no table points at
        return padded;
    }();
    return bytes;
}

void BM_OpenFontText64MiB(benchmark::State& state) {
    const auto& path = font_text_file();
    const double file_bytes = double(std::filesystem::file_size(path));
    DroppingSpawner spawner;
    std::size_t peak = 0;
    bench::time_against(
        state,
        [&] {
            auto bytes = read_whole_file(path);
            benchmark::DoNotOptimize(bytes);
        },
        [&] {
            FontsWindow window;
            peak = std::max(peak, bench::peak_during([&] {
                                auto error = window.open_font_path(path, spawner);
                                if (error || !window.font_read) state.SkipWithError("the font text did not open");
                            }));
        });
    state.counters["file_bytes"] = file_bytes;
    state.counters["peak_per_file"] = double(peak) / file_bytes;
}
BENCHMARK(BM_OpenFontText64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartConversion16MiB(benchmark::State& state) {
    const std::string& bytes = outline_bytes();
    DroppingSpawner spawner;
    bench::time_against(
        state,
        [&] {
            std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
            benchmark::DoNotOptimize(copy.data());
        },
        [&] {
            FontsWindow window;
            window.open_font_bytes("DejaVuSansMono.ttf", bytes, spawner);
            if (!window.conversion) state.SkipWithError("the conversion did not start");
        });
}
BENCHMARK(BM_StartConversion16MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The files go with the program.
struct RemoveFiles {
    ~RemoveFiles() {
        std::error_code ignored;
        std::filesystem::remove(bench_file("-font.vorlafont"), ignored);
    }
} remove_files;

}  // namespace
