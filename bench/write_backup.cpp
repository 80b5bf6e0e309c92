// One automatic backup of the large project (bench/large_project.hpp) as the backup thread writes it: the whole of
// write_backup into a folder on disk, the text made, written to a temporary file, flushed and renamed over the
// backup. The heap is set up as the program's main sets it.
//
// Time: against the formatting floor of the project writer (bench/cells_text.hpp: every cell formatted with
// to_chars into fresh memory of the text's size), side by side in every iteration. The time column and "ratio" are
// wall times, which hold the flush to the disk; "cpu_ratio" compares what all the process's threads spent meanwhile,
// the system's copying of the bytes into its file cache included. The machine's other load and its disk show in the
// wall time.
//
// Memory: the most resident memory of the process during each side, over the cells' bytes (the document's cell
// storage, which is resident already): "subject_peak_over_cells" for the backup, "baseline_peak_over_cells" for a
// text made whole in memory. The file's bytes go to the system's file cache, which no process counts.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "cells_text.hpp"
#include "large_project.hpp"
#include "program_heap.hpp"
#include "ratio.hpp"
#include "resident_memory.hpp"
#include "vorlatine_app/autosave/backup.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace {

using namespace vorlatine;
namespace fs = std::filesystem;

// A side's span and the most memory resident while it ran.
template <class Work>
bench::Span measured(Work&& work, std::uint64_t& peak) {
    bench::reset_peak_resident();
    const bench::Span span = bench::span_of(work);
    peak = std::max(peak, bench::peak_resident_bytes());
    return span;
}

void BM_WriteBackup(benchmark::State& state) {
    const Document document = bench::large_project();
    const std::size_t text_size = write_project(document).size();
    const fs::path folder = fs::temp_directory_path() / fmt::format("vorlatine-backup-bench-{}", getpid());
    fs::remove_all(folder);
    auto lock = lock_recovery_slot(folder, "bench");
    if (!lock) {
        state.SkipWithError(lock.error().message().c_str());
        return;
    }
    const auto slot_lock = std::make_shared<RecoverySlotLock>(std::move(*lock));
    const auto gate = std::make_shared<BackupGate>();
    bool failed = false;
    bench::Span baseline, subject;
    std::uint64_t baseline_peak = 0, subject_peak = 0;
    for (auto _ : state) {
        baseline += measured(
            [&] {
                std::string out;
                bench::cells_to_text(document, out, text_size);
            },
            baseline_peak);
        const bench::Span took = measured(
            [&] {
                auto written = write_backup(BackupWrite{document, folder, "bench", slot_lock, gate, 0, {}});
                failed |= !written || !*written;
            },
            subject_peak);
        subject += took;
        state.SetIterationTime(took.wall);
    }
    std::error_code ec;
    const bool whole = fs::file_size(folder / "bench.vorlatine", ec) == text_size;
    fs::remove_all(folder, ec);
    if (failed || !whole) state.SkipWithError("the backup failed");
    bench::report_spans(state, baseline, subject);
    state.counters["cpu_ratio"] = baseline.cpu > 0 ? subject.cpu / baseline.cpu : 0;
    const double cells = double(bench::cells_bytes(document));
    state.counters["cells_bytes"] = cells;
    state.counters["text_bytes"] = double(text_size);
    state.counters["baseline_peak_over_cells"] = double(baseline_peak) / cells;
    state.counters["subject_peak_over_cells"] = double(subject_peak) / cells;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_size));
}
BENCHMARK(BM_WriteBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
