// Opening a project file in steps: the header checked first, then the file
// read in pieces, then its text read by the stepped load.
#include "vorlatine_app/files/project_file.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "vorlatine_io/fontblock.hpp"

namespace vorlatine {

namespace {

std::size_t clamp_to_size(std::uint64_t size) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::size_t>::max()));
}

// Half the counter's range at most, so that the reading and the text's steps add up without overflow.
std::uint32_t read_steps_for(std::uint64_t size) {
    const std::uint64_t steps = size / project_read_step_bytes + 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(steps, std::numeric_limits<std::uint32_t>::max() / 2));
}

// The stated size is only a hint: the file is read to its end whatever it
// holds, and a size no memory can hold leaves the buffer to grow as it reads.
void reserve_hint(std::string& bytes, std::uint64_t stated_size) {
    try {
        bytes.reserve(clamp_to_size(stated_size) + 1);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string ProjectOpenError::display() const {
    if (const auto* io = std::get_if<IoError>(&cause)) return io->message();
    return std::get<FormatError>(cause).display();
}

std::expected<ProjectFileLoad, IoError> ProjectFileLoad::open(const std::filesystem::path& path,
                                                              std::chrono::nanoseconds step_time, StepClock clock) {
    auto file = open_regular_file(path);
    if (!file) return std::unexpected(std::move(file.error()));
    ProjectFileLoad load(step_time, clock);
    const std::uint64_t size = file->stated_size();
    load.steps_total = read_steps_for(size) + estimated_load_steps(clamp_to_size(size), project_text_step_bytes);
    load.reading_.emplace(Reading{std::move(*file), {}, {}});
    return load;
}

ProjectFileLoad ProjectFileLoad::from_text(std::shared_ptr<const std::string> text, std::chrono::nanoseconds step_time,
                                           StepClock clock) {
    ProjectFileLoad load(step_time, clock);
    load.load_.emplace(ProjectLoad::create(std::move(text), project_text_step_bytes));
    load.steps_total = load.load_->steps_total;
    return load;
}

ProjectFileLoad::Step ProjectFileLoad::step() {
    const std::chrono::steady_clock::time_point start = clock_();
    std::uint64_t work = 0;
    for (;;) {
        Step next = piece();
        if (next.is_failed()) return next;
        work += next.work();
        if (next.is_done()) return Step::done(std::move(next.result()), work);
        if (clock_() - start >= step_time_) return Step::working(work);
    }
}

ProjectFileLoad::Step ProjectFileLoad::piece() { return reading_ ? read_piece() : load_piece(0); }

ProjectFileLoad::Step ProjectFileLoad::read_piece() {
    Reading& reading = *reading_;
    std::size_t wanted = project_read_step_bytes;
    std::size_t got = 0;
    if (read_steps_ == 0) {
        auto start = reading.file.read_onto(reading.bytes, project_start_bytes);
        if (!start) return Step::failed({std::move(start.error())});
        // A file that is no project (a 2 GiB file of zeros, say) is refused before more is read.
        if (auto checked = reading.watch.check(reading.bytes, *start < project_start_bytes); !checked)
            return Step::failed({std::move(checked.error())});
        reserve_hint(reading.bytes, reading.file.stated_size());
        got = *start;
        wanted = *start < project_start_bytes ? 0 : project_read_step_bytes - project_start_bytes;
    }
    if (wanted > 0) {
        auto more = reading.file.read_onto(reading.bytes, wanted);
        if (!more) return Step::failed({std::move(more.error())});
        if (auto checked = reading.watch.check(reading.bytes, *more < wanted); !checked)
            return Step::failed({std::move(checked.error())});
        got += *more;
        if (*more == wanted) {
            ++read_steps_;
            steps_done = read_steps_;
            steps_total = std::max(steps_total, steps_done + 1);
            return Step::working(got);
        }
    }
    ++read_steps_;
    load_.emplace(
        ProjectLoad::create(std::make_shared<const std::string>(std::move(reading.bytes)), project_text_step_bytes));
    reading_.reset();
    steps_done = read_steps_;
    steps_total = read_steps_ + load_->steps_total;
    // The text's first piece goes with it, so that the piece does some work even when the file ended at its start.
    return load_piece(got);
}

ProjectFileLoad::Step ProjectFileLoad::load_piece(std::uint64_t work_before) {
    ProjectLoad::Step step = load_->step();
    steps_done = read_steps_ + load_->steps_done;
    steps_total = read_steps_ + load_->steps_total;
    if (step.is_failed()) return Step::failed({std::move(step.error())});
    const std::uint64_t work = work_before + step.work();
    if (step.is_working()) return Step::working(work);
    return Step::done(std::move(step.result()), work);
}

}  // namespace vorlatine
