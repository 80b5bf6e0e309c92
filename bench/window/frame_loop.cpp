// The real program's frame loop as a person meets it: the program (the Release build, drawing through OpenGL) on the
// 1024 x 1024 project of 4 layers and 10 frames, under an X server of its own, takes input from the X server's
// test extension. For each action, the time from its last event to the first frame that shows what the window
// comes to show (latency_ms, the benchmark's own time) and the processor time of all the program's threads over
// the 10 s from the input (cpu_ms), against the same window given no input for 10 s (still_cpu_ms) in the same run,
// and the difference (extra_cpu_ms); and the processor time of all its threads from the input to that first frame
// (cpu_to_frame_ms), and the page faults of the program's main thread over the 10 s (main_faults: a whole-canvas
// edit whose memory the heap kept warm takes next to none, one on fresh pages about 5000 for its change list).
// One redraw of the still window (a button's hover outline on and off) is the yardstick: beyond_redraw_ms is an
// action's latency less a redraw's, cpu_per_10_redraws ten redraws' processor time. The actions run once each, in
// order, on one window: run the program whole, with no filter. The peak resident memory comes last, after ten more
// rounds of a whole-canvas delete, undo and redo.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driven_program.hpp"

namespace vorlatine::bench {
namespace {

// A hand on a mouse gives a new position about this often.
constexpr auto hand_step = std::chrono::milliseconds(16);

struct Run {
    std::unique_ptr<DrivenProgram> program;
    std::string failure;
    std::optional<Answer> still;
    std::optional<Redraws> redraws;
    std::vector<std::pair<std::string, std::string>> threads;
};

struct Action {
    const char* name;
    // Input that sets the action up, waited out before the measurement; none.
    std::function<void(DrivenProgram&, XInput&)> prepare;
    std::function<Clock::time_point(DrivenProgram&, XInput&)> give;
};

Clock::time_point move_to(XInput& input, Vec2 at) { return input.move(int(at.x), int(at.y)); }

Clock::time_point click(XInput& input) {
    input.button(1, true);
    return input.button(1, false);
}

std::vector<Action> actions() {
    return {
        {"SelectAllThenDelete",
         [](DrivenProgram& program, XInput& input) {
             move_to(input, program.canvas_center());
             input.chord({"Control_L", "a"});
         },
         [](DrivenProgram&, XInput& input) { return input.chord({"Delete"}); }},
        {"Undo", nullptr,
         [](DrivenProgram&, XInput& input) {
             return input.chord({"Control_L", "z"});
         }},
        {"Redo", nullptr,
         [](DrivenProgram&, XInput& input) {
             return input.chord({"Control_L", "y"});
         }},
        // The current layer is empty once the delete is redone: one touching fill covers all of its cells.
        {"TouchingFill1M",
         [](DrivenProgram& program, XInput& input) {
             input.chord({"Escape"});
             input.chord({"g"});
             move_to(input, program.canvas_center());
         },
         [](DrivenProgram&, XInput& input) { return click(input); }},
        {"NextFrameOnionSkin",
         [](DrivenProgram& program, XInput& input) {
             move_to(input, program.center_of("Onion skin"));
             click(input);
             move_to(input, program.center_of("Next frame"));
         },
         [](DrivenProgram&, XInput& input) { return click(input); }},
        {"PanDrag10Steps", [](DrivenProgram& program, XInput& input) { move_to(input, program.canvas_center()); },
         [](DrivenProgram& program, XInput& input) {
             const Vec2 from = program.canvas_center();
             input.button(2, true);
             Clock::time_point last;
             for (int step = 1; step <= 10; ++step) {
                 std::this_thread::sleep_for(hand_step);
                 last = move_to(input, {from.x + 20.0f * float(step), from.y + 10.0f * float(step)});
             }
             std::this_thread::sleep_for(hand_step);
             input.button(2, false);
             return last;
         }},
        {"PointerMoves20StillPanel",
         [](DrivenProgram& program, XInput& input) { move_to(input, program.still_panel_spot()); },
         [](DrivenProgram& program, XInput& input) {
             const Vec2 at = program.still_panel_spot();
             Clock::time_point last;
             for (int step = 1; step <= 20; ++step) {
                 std::this_thread::sleep_for(hand_step);
                 last = move_to(input, {at.x + float(step % 5), at.y + float(step % 3)});
             }
             return last;
         }},
    };
}

// The program started on first use; a benchmark that finds none reports why.
DrivenProgram* program_of(benchmark::State& state, Run& run) {
    if (!run.program && run.failure.empty()) {
        auto started = DrivenProgram::start();
        if (started)
            run.program = std::move(*started);
        else
            run.failure = started.error();
    }
    if (!run.program) state.SkipWithError(run.failure.c_str());
    return run.program.get();
}

void report_answer(benchmark::State& state, Run& run, const std::string& name, const Answer& answer) {
    state.SetIterationTime(answer.latency_ms.value_or(0) / 1e3);
    state.counters["latency_ms"] = answer.latency_ms.value_or(0);
    state.counters["cpu_ms"] = answer.cpu_ms;
    if (answer.cpu_to_frame_ms) state.counters["cpu_to_frame_ms"] = *answer.cpu_to_frame_ms;
    state.counters["frames"] = double(answer.frames);
    state.counters["main_faults"] = double(answer.main_faults);
    if (run.still) {
        state.counters["still_cpu_ms"] = run.still->cpu_ms;
        state.counters["extra_cpu_ms"] = answer.cpu_ms - run.still->cpu_ms;
    }
    if (run.redraws) {
        if (answer.latency_ms) state.counters["beyond_redraw_ms"] = *answer.latency_ms - run.redraws->latency_ms;
        state.counters["cpu_per_10_redraws"] = 10 * run.redraws->cpu_per_frame_ms;
    }
    if (!answer.latency_ms) state.SetLabel("the window shows no change");
    run.threads.emplace_back(name, answer.threads);
}

void register_all(Run& run) {
    benchmark::RegisterBenchmark("WindowStartOnLargeProject",
                                 [&run](benchmark::State& state) {
                                     for (auto _ : state) {
                                         DrivenProgram* program = program_of(state, run);
                                         if (program == nullptr) return;
                                         state.SetIterationTime(program->start_ms() / 1e3);
                                         program->keep_picture("WindowStartOnLargeProject");
                                     }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("StillWindow10s",
                                 [&run](benchmark::State& state) {
                                     for (auto _ : state) {
                                         DrivenProgram* program = program_of(state, run);
                                         if (program == nullptr) return;
                                         const auto still = program->still();
                                         if (!still) return state.SkipWithError(still.error().c_str());
                                         run.still = *still;
                                         report_answer(state, run, "StillWindow10s", *still);
                                     }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("RedrawOfStillWindow",
                                 [&run](benchmark::State& state) {
                                     for (auto _ : state) {
                                         DrivenProgram* program = program_of(state, run);
                                         if (program == nullptr) return;
                                         const auto redraws = program->redraws(20);
                                         if (!redraws) return state.SkipWithError(redraws.error().c_str());
                                         run.redraws = *redraws;
                                         state.SetIterationTime(redraws->latency_ms / 1e3);
                                         state.counters["latency_ms"] = redraws->latency_ms;
                                         state.counters["draw_ms"] = redraws->draw_ms;
                                         state.counters["cpu_per_frame_ms"] = redraws->cpu_per_frame_ms;
                                         state.counters["frames"] = double(redraws->frames);
                                     }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    for (Action& action : actions()) {
        benchmark::RegisterBenchmark(
            action.name,
            [&run, action](benchmark::State& state) {
                for (auto _ : state) {
                    DrivenProgram* program = program_of(state, run);
                    if (program == nullptr) return;
                    if (action.prepare) {
                        const auto prepared = program->prepare([&](XInput& input) { action.prepare(*program, input); });
                        if (!prepared) return state.SkipWithError(prepared.error().c_str());
                    }
                    const auto answer = program->answer([&](XInput& input) { return action.give(*program, input); });
                    if (!answer) return state.SkipWithError(answer.error().c_str());
                    report_answer(state, run, action.name, *answer);
                    program->keep_picture(action.name);
                }
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    // What ten more whole-canvas edits and their undoing leave for the peak: each round selects all, deletes,
    // undoes, redoes and undoes again, so that the next round's delete has the cells to clear.
    benchmark::RegisterBenchmark(
        "DeleteUndoRedo10Rounds",
        [&run](benchmark::State& state) {
            for (auto _ : state) {
                DrivenProgram* program = program_of(state, run);
                if (program == nullptr) return;
                const Clock::time_point began = Clock::now();
                const auto round_step = [&](std::initializer_list<const char*> keys) {
                    return program->prepare([&](XInput& input) { input.chord(keys); });
                };
                if (const auto ready = program->prepare([&](XInput& input) {
                        move_to(input, program->canvas_center());
                        input.chord({"Escape"});
                    });
                    !ready)
                    return state.SkipWithError(ready.error().c_str());
                for (int round = 0; round < 10; ++round) {
                    for (const auto keys : {std::initializer_list<const char*>{"Control_L", "a"},
                                            std::initializer_list<const char*>{"Delete"},
                                            std::initializer_list<const char*>{"Control_L", "z"},
                                            std::initializer_list<const char*>{"Control_L", "y"},
                                            std::initializer_list<const char*>{"Control_L", "z"}}) {
                        if (const auto done = round_step(keys); !done) return state.SkipWithError(done.error().c_str());
                    }
                }
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
                program->keep_picture("DeleteUndoRedo10Rounds");
            }
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("PeakResidentMemory",
                                 [&run](benchmark::State& state) {
                                     for (auto _ : state) {
                                         DrivenProgram* program = program_of(state, run);
                                         if (program == nullptr) return;
                                         const auto peak = program->peak_resident_bytes();
                                         if (!peak) return state.SkipWithError("the program went away");
                                         state.SetIterationTime(0);
                                         state.counters["peak_MiB"] = double(*peak) / (1 << 20);
                                         state.counters["cells_MiB"] = double(program->cells_bytes()) / (1 << 20);
                                         state.counters["peak_over_cells"] =
                                             double(*peak) / double(program->cells_bytes());
                                     }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace vorlatine::bench

int main(int argc, char** argv) {
    using namespace vorlatine::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Run run;
    register_all(run);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!run.threads.empty()) std::printf("\nProcessor time by thread over each span:\n");
    for (const auto& [name, threads] : run.threads) std::printf("  %-26s %s\n", name.c_str(), threads.c_str());
    return 0;
}
