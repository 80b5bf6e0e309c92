#pragma once
// A project opened in steps from its file: the file read in pieces, then its
// text read as the stepped load does, so that no step holds the worker (or a
// frame, when stepped inline) for long and a cancel is seen soon.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vorlatine_app/files/files.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/job_step.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/project_watch.hpp"

namespace vorlatine {

// Bytes of the file read by one piece of a step, and of its text read by one
// piece: each takes well under a millisecond on an idle machine, most of it for
// fresh memory (the file's buffer, the cels' cells), so that a step overruns
// its time by little even on a busy machine.
inline constexpr std::size_t project_read_step_bytes = std::size_t{64} << 10;
inline constexpr std::size_t project_text_step_bytes = std::size_t{16} << 10;
// How long a step goes on taking pieces: half a frame at 60 Hz, so that a step
// on the interface thread, its last piece and the frame's drawing fit in one
// frame, and a project that one step can finish opens in the frame it was
// chosen in, whatever its size on a faster machine.
inline constexpr std::chrono::nanoseconds project_step_time = std::chrono::milliseconds(8);
// The clock a step reads its time from.
using StepClock = std::chrono::steady_clock::time_point (*)();

// Why a project did not open: the system's error on its file, or the text's first fault.
struct ProjectOpenError {
    std::variant<IoError, FormatError> cause;

    // The system's text, or "line {}: {}"; callers put the file's name first.
    std::string display() const;
};

class ProjectFileLoad {
public:
    using Step = JobStep<Document, ProjectOpenError>;

    // Opens the file without waiting and refuses anything but a regular file;
    // nothing is read yet. Each step takes pieces until step_time has passed on
    // the clock; a time of zero takes one piece a step.
    static std::expected<ProjectFileLoad, IoError> open(const std::filesystem::path& path,
                                                        std::chrono::nanoseconds step_time = project_step_time,
                                                        StepClock clock = std::chrono::steady_clock::now);
    // A text already in memory: only the pieces of reading it.
    static ProjectFileLoad from_text(std::shared_ptr<const std::string> text,
                                     std::chrono::nanoseconds step_time = project_step_time,
                                     StepClock clock = std::chrono::steady_clock::now);

    // The first piece reads the file's start and refuses a file whose first
    // line is no project header; any piece refuses a line longer than
    // max_line_bytes once it has read that much of it; each later piece reads
    // 64 KiB of the file or about 16 KiB of its text (the piece that reads the
    // file's end, also the text's first). The counters count pieces, so a step
    // shows how far the whole load has come.
    Step step();

    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 1;

private:
    ProjectFileLoad(std::chrono::nanoseconds step_time, StepClock clock) : step_time_(step_time), clock_(clock) {}
    Step piece();
    Step read_piece();
    Step load_piece(std::uint64_t work_before);

    std::chrono::nanoseconds step_time_;
    StepClock clock_;

    struct Reading {
        ReadableFile file;
        std::string bytes;
        ProjectFileWatch watch;  // refuses a file that is no project before the rest of it is read
    };
    std::optional<Reading> reading_;
    std::optional<ProjectLoad> load_;
    std::uint32_t read_steps_ = 0;
};

}  // namespace vorlatine
