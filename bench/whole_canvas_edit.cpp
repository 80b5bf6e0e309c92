// A whole-canvas edit of the large project as the program runs it: Select all, Delete, Undo and Redo through the
// editor, each command followed by the frame that brings the canvas picture up to date.
//
// Time: the three commands and their frames, or the session's part of them alone, against the least their writes
// can cost in warm memory: three copies of the edited cel's cells (the Delete, the undo and the redo each write the
// cel once) and one write of a change list as long as the Delete's. Before each side an untimed Undo brings the
// drawing back, so every Delete records a new step as a person repeating the edit does. The first two rounds after
// opening run untimed, so that the timed ones, as a person's later edits, find the memory that edits before them
// freed. "subject_faults" counts the fresh pages the process took during a subject, each some tens of microseconds
// on a virtual machine. The heap is set up as the program's main sets it.
//
// Memory: the peak resident memory of opening the project from its file and of ten such rounds after it, each in a
// child process of its own that starts small, against the cells' bytes: the document's cell storage, each cell
// vector counted once however many cels share it. The memory benchmark runs first, before any thread exists that
// a child would lack.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "large_project.hpp"
#include "program_heap.hpp"
#include "ratio.hpp"
#include "resident_memory.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/files/project_file.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

namespace {

using namespace vorlatine;

using bench::cells_bytes;
using bench::peak_resident_bytes;
using bench::reset_peak_resident;

// Runs `work` in a child process and hands back the numbers it gave; none when the child failed.
std::optional<std::vector<std::uint64_t>> in_child(const std::function<std::vector<std::uint64_t>()>& work) {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(ends[0]);
        const std::vector<std::uint64_t> numbers = work();
        const auto size = static_cast<ssize_t>(numbers.size() * sizeof(std::uint64_t));
        _exit(write(ends[1], numbers.data(), static_cast<std::size_t>(size)) == size ? 0 : 1);
    }
    close(ends[1]);
    std::vector<std::uint64_t> numbers;
    std::uint64_t number = 0;
    while (read(ends[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number)) numbers.push_back(number);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return numbers;
}

std::optional<Document> open_project(const std::filesystem::path& path) {
    auto load = ProjectFileLoad::open(path, std::chrono::hours(1));
    if (!load) return std::nullopt;
    for (;;) {
        ProjectFileLoad::Step step = load->step();
        if (step.is_failed()) return std::nullopt;
        if (step.is_done()) return std::move(step.result());
    }
}

// The editor with the project open in it and its view fitted, as the program shows it after opening.
struct OpenEditor {
    HeadlessGui gui;  // made before the editor and gone after it: the editor's textures go back to its store
    Editor editor = Editor::create();
    HeadlessGui::Body body = [this](UiContext& ui) { editor.update(ui); };

    explicit OpenEditor(Document document) {
        editor.install_session(EditorDocument::saved(Session::create(std::move(document))));
        for (int frame = 0; frame < 3; ++frame) gui.frame(body);
    }
    void command(Command command) {
        editor.run_command(command);
        gui.frame(body);
    }
    void edit_round() {
        command(Command::SelectAll);
        command(Command::DeleteSelection);
        command(Command::Undo);
        command(Command::Redo);
    }
};

std::filesystem::path project_path() {
    return std::filesystem::temp_directory_path() / fmt::format("vorlatine-whole-canvas-{}.vorlatine", getpid());
}

// The large project's file, written by a child so that this process stays small for the children that measure.
bool write_project_file(const std::filesystem::path& path) {
    return in_child([&] {
               const bool written = write_file_atomic(path, write_project(bench::large_project())).has_value();
               return std::vector<std::uint64_t>{written ? 1u : 0u};
           }).value_or(std::vector<std::uint64_t>{}) == std::vector<std::uint64_t>{1};
}

void BM_PeakResidentOpenAndTenRounds(benchmark::State& state) {
    const std::filesystem::path path = project_path();
    if (!write_project_file(path)) {
        state.SkipWithError("the project file cannot be written");
        return;
    }
    std::optional<std::vector<std::uint64_t>> numbers;
    for (auto _ : state) {
        numbers = in_child([&] {
            const std::uint64_t before = peak_resident_bytes();
            std::optional<Document> document = open_project(path);
            if (!document) return std::vector<std::uint64_t>{};
            const std::uint64_t cells = cells_bytes(*document);
            OpenEditor open(std::move(*document));
            const std::uint64_t opened = peak_resident_bytes();
            reset_peak_resident();
            for (int round = 0; round < 10; ++round) {
                open.edit_round();
                open.command(Command::Undo);
            }
            return std::vector<std::uint64_t>{cells, before, opened, peak_resident_bytes()};
        });
    }
    std::filesystem::remove(path);
    if (!numbers || numbers->size() != 4) {
        state.SkipWithError("the measuring child failed");
        return;
    }
    const double cells = double((*numbers)[0]);
    state.counters["cells_MiB"] = cells / (1 << 20);
    state.counters["start_MiB"] = double((*numbers)[1]) / (1 << 20);
    state.counters["open_peak_MiB"] = double((*numbers)[2]) / (1 << 20);
    state.counters["open_ratio"] = double((*numbers)[2]) / cells;
    state.counters["edit_peak_MiB"] = double((*numbers)[3]) / (1 << 20);
    state.counters["edit_ratio"] = double((*numbers)[3]) / cells;
}
BENCHMARK(BM_PeakResidentOpenAndTenRounds)->Iterations(1)->Unit(benchmark::kSecond);

// Three warm copies of one cel's cells, one for each command's write of it, and a warm change list written with
// one entry per cell the Delete clears.
struct WarmWrites {
    std::vector<Cell> from;
    std::vector<Cell> to;
    std::vector<CellChange> changes;
    explicit WarmWrites(const Grid& cel)
        : from(*cel.cells),
          to(from.size()),
          changes(std::size_t(std::ranges::count_if(from, [](const Cell& cell) { return !cell.is_empty(); }))) {}
    void operator()() {
        for (int copy = 0; copy < 3; ++copy) {
            std::memcpy(to.data(), from.data(), from.size() * sizeof(Cell));
            benchmark::ClobberMemory();
        }
        for (std::size_t i = 0; i < changes.size(); ++i) changes[i] = {from[i], std::int32_t(i), 0};
        benchmark::ClobberMemory();
    }
};

// Minor page faults of the whole process so far: each is a page the system handed it fresh.
long page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Two untimed rounds, then the timed ones against the warm writes of `cel`, each after an untimed `undo`; with the
// page faults of a round.
template <class Undo, class Round>
void time_rounds(benchmark::State& state, const Grid& cel, Undo undo, Round round) {
    WarmWrites baseline(cel);
    round();
    undo();
    round();
    long faults = 0;
    bench::time_wall_against(state, undo, baseline, [&] {
        const long before = page_faults();
        round();
        faults += page_faults() - before;
    });
    state.counters["subject_faults"] =
        double(faults) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_WholeCanvasDeleteUndoRedoEditor(benchmark::State& state) {
    OpenEditor open(bench::large_project());
    time_rounds(
        state, *open.editor.document.session.current_cel(), [&] { open.command(Command::Undo); },
        [&] { open.edit_round(); });
}
BENCHMARK(BM_WholeCanvasDeleteUndoRedoEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_WholeCanvasDeleteUndoRedoSession(benchmark::State& state) {
    Session session = Session::create(bench::large_project());
    time_rounds(
        state, *session.current_cel(), [&] { session.undo(); },
        [&] {
            session.select_all();
            session.delete_selection();
            session.undo();
            session.redo();
        });
}
BENCHMARK(BM_WholeCanvasDeleteUndoRedoSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
