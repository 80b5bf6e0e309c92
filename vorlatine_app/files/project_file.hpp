#pragma once
// A project opened in steps from its file: the file read in pieces, then its
// text read as the stepped load does, so that no step holds the worker (or a
// frame, when stepped inline) for long and a cancel is seen soon.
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

namespace vorlatine {

// Bytes of the file read by one step, and of its text read by one step: each
// takes well under a millisecond on an idle machine, most of it for fresh
// memory (the file's buffer, the cels' cells), so that even on a machine busy
// enough to slow it twentyfold a step stays within a frame.
inline constexpr std::size_t project_read_step_bytes = std::size_t{64} << 10;
inline constexpr std::size_t project_text_step_bytes = std::size_t{16} << 10;
// The work (bytes of the file read, and twice the bytes of its text read) up
// to which the first step of a file it read whole goes on with its text, so
// that a small project opens in one step.
inline constexpr std::size_t project_first_step_work = std::size_t{256} << 10;
// What is read first and checked to begin a project before the rest is read.
inline constexpr std::size_t project_start_bytes = 4096;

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
    // nothing is read yet.
    static std::expected<ProjectFileLoad, IoError> open(const std::filesystem::path& path);
    // A text already in memory: only the steps of reading it.
    static ProjectFileLoad from_text(std::shared_ptr<const std::string> text);

    // The first step reads the file's start and refuses a file whose first line
    // is no project header; any step refuses a line longer than max_line_bytes
    // once it has read that much of it; each later step reads 64 KiB of the file or about
    // 16 KiB of its text. The step that reads the file's end goes on with one
    // step of the text; the first step with as many as project_first_step_work
    // allows, so a small project opens in one step.
    Step step();

    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 1;

private:
    ProjectFileLoad() = default;
    Step read_step();
    Step load_step(std::uint64_t work_before);

    struct Reading {
        ReadableFile file;
        std::string bytes;
        LineLengthWatch lines;  // refuses an overlong line before the rest of the file is read
    };
    std::optional<Reading> reading_;
    std::optional<ProjectLoad> load_;
    std::uint32_t read_steps_ = 0;
};

}  // namespace vorlatine
