/*
 * Starts the program on a freshly written project under its own X server, sends it input and
 * measures the response from outside. The frame log tells when a frame was presented, pictures of
 * the window tell what it showed, and /proc tells what it cost; the measurements join the three by
 * time. A headless twin of the same size and timeline says where the widgets are. The log is a
 * queue that the waiting and measuring methods all drain, so a span should begin with the window
 * at rest, or frames of earlier input count towards it.
 */
#include "driven_program.hpp"

#include <algorithm>
#include <string_view>

#include "large_project.hpp"
#include "vorlatine_app/window/layout.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::bench {

namespace {

const std::string project_name = "large";
// What the CPU time of an answer is taken over.
constexpr auto answer_span = std::chrono::seconds(10);
// The window rests once it presents no frame for this long.
constexpr auto quiet_span = std::chrono::milliseconds(500);

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. No values give
// 0.
double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The headless twin needs the project's timeline only: its layers and frames over a few cells.
Document timeline_twin(const Document& project) {
    Document twin = *Document::create(8, 8, project.font);
    twin.layers = project.layers;
    twin.frames = project.frames;
    // One small grid for each pair of layer and frame keeps the cel count in step with the
    // timeline: 4 layers and 10 frames take 40 grids of 8 x 8.
    twin.cels.assign(project.layers.size() * project.frames.size(), Grid::create(8, 8));
    return twin;
}

// The frame a picture shows: the latest presented before the picture was read, of frames in the order presented.
// A frame presented while the picture was read counts as shown, so a latency is never taken short.
const testing::PresentedFrame* frame_shown(const std::vector<testing::PresentedFrame>& frames,
                                           const PictureKey& picture) {
    // With frames presented at 10, 26 and 42 ms and a picture read at 30 ms, the answer is the one
    // at 26. Null when the picture came before them all. The pointer leads into the caller's
    // vector and holds until that vector grows.
    const testing::PresentedFrame* shown = nullptr;
    for (const testing::PresentedFrame& frame : frames)
        if (frame.presented <= picture.read) shown = &frame;
    return shown;
}

}  // namespace

// The steps depend on each other: the program needs the project on disk, the display and the log's
// environment before it launches, and input, pictures and twin need the window's id or size.
// Failures before the launch return plain text, since failure() dereferences program_.
std::expected<std::unique_ptr<DrivenProgram>, std::string> DrivenProgram::start() {
    std::unique_ptr<DrivenProgram> driven(new DrivenProgram());
    const std::filesystem::path project = driven->folder_ / (project_name + ".vorlatine");
    Document twin;
    {
        // The full document lives in this block alone, so its cells are released before the
        // program is launched and measured; the twin keeps just the timeline.
        const Document document = large_project();
        twin = timeline_twin(document);
        if (auto written = write_file_atomic(project, write_project(document)); !written)
            return std::unexpected("the project cannot be written: " + written.error().message());
        for (const Grid& cel : document.cels)
            driven->cells_bytes_ += std::uint64_t{cel.width} * cel.height * sizeof(Cell);
    }
    driven->display_.emplace();
    if (driven->display_->name().empty()) return std::unexpected("Xvfb did not start");
    driven->x_.emplace(driven->display_->name());
    if (!driven->x_->connected()) return std::unexpected("cannot connect to " + driven->display_->name());
    // A key the driver lets go of late on a busy machine is not repeated.
    driven->x_->set_key_repeat(false);
    if (!driven->log_.opened()) return std::unexpected("no pipe for the frame log");

    const auto launched = Clock::now();
    driven->program_.emplace(
        VORLATINE_PROGRAM, std::vector<std::string>{driven->log_.environment(), driven->display_->environment()},
        testing::ProgramLaunch{{project.filename().string()}, driven->folder_.path(), driven->folder_ / "stderr.txt"});
    driven->log_.started();
    if (!driven->program_->started()) return std::unexpected("the program did not start");
    const std::string title = project_name + " \u2014 Vorlatine";
    const auto window = driven->x_->wait_for_window(*driven->program_, title, testing::window_deadline);
    if (!window) return std::unexpected(driven->failure("no window titled \"" + title + "\""));
    driven->window_ = window->id;
    driven->width_ = window->width;
    driven->height_ = window->height;
    driven->input_.emplace(driven->display_->name(), window->id);
    if (!driven->input_->connected()) return std::unexpected("the X server takes no test input");
    driven->pictures_.emplace(driven->display_->name(), window->id);
    if (!driven->pictures_->connected()) return std::unexpected("the window cannot be read");
    driven->replica_.emplace(window->width, window->height, twin);
    const auto rested = driven->rest();
    if (!rested) return std::unexpected(rested.error());
    // rest() gives the time of the last frame, not of its own return, so the quiet wait is not
    // part of the start time.
    driven->start_ms_ = milliseconds_between(launched, *rested);
    return driven;
}

std::optional<std::uint64_t> DrivenProgram::peak_resident_bytes() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // process id.
    return bench::peak_resident_bytes(program_->pid());
}

void DrivenProgram::take_logged_frames(std::vector<testing::PresentedFrame>& frames) {
    while (const auto frame = log_.next(Clock::now())) frames.push_back(*frame);
}

// Needs the log, the pictures and the program in place. Frames at 100 and 200 ms followed by
// silence return the time of the one at 200 ms, about 500 ms after it.
std::expected<Clock::time_point, std::string> DrivenProgram::rest() {
    const auto until = Clock::now() + testing::window_deadline;
    std::optional<PictureKey> last = pictures_->now();
    Clock::time_point presented = Clock::now();
    while (Clock::now() < until) {
        const std::optional<testing::PresentedFrame> frame = log_.next(std::min(until, Clock::now() + quiet_span));
        if (frame) presented = frame->presented;
        const std::optional<PictureKey> now = pictures_->now();
        // Silence alone is not rest: the picture must also equal the one from the round before. If
        // it changed, or one of the two could not be read, another round is needed.
        if (!frame && now && last && now->key == last->key) return presented;
        // Checked after the picture, so a program that has exited ends the wait before the
        // deadline.
        if (program_->exit_status()) break;
        last = now;
    }
    return std::unexpected(failure("the window never came to rest"));
}

std::expected<void, std::string> DrivenProgram::prepare(const std::function<void(XInput&)>& give) {
    give(*input_);
    if (auto rested = rest(); !rested) return std::unexpected(rested.error());
    return {};
}

// Snapshots are taken on both sides of a fixed span, and in between the frames and pictures are
// gathered from which the latency is worked out afterwards. The span runs its full length even
// when the window settles early, so that processor times of different actions compare.
std::expected<Answer, std::string> DrivenProgram::answer(const std::function<Clock::time_point(XInput&)>& give) {
    const std::optional<PictureKey> before = pictures_->now();
    const std::optional<CpuUse> used_before = cpu_use(program_->pid());
    const std::optional<double> cpu_before = cpu_seconds(program_->pid());
    const std::optional<std::uint64_t> faults_before = main_thread_page_faults(program_->pid());
    // Taken before the input is sent, so a long drag uses up part of the span and the frames it
    // brings are counted.
    const auto begun = Clock::now();
    const Clock::time_point last_input = give(*input_);
    // A picture after each frame the program reports, before it draws many more, and the processor time as soon as
    // the frame is logged.
    std::vector<testing::PresentedFrame> frames;
    std::vector<double> cpu_at_frames;
    std::vector<PictureKey> pictures;
    while (const auto frame = log_.next(begun + answer_span)) {
        frames.push_back(*frame);
        take_logged_frames(frames);
        // Keeps one reading per frame, index for index. If one frame was waited for and two more
        // were already logged, the list grows by three equal values.
        cpu_at_frames.resize(frames.size(), cpu_seconds(program_->pid()).value_or(0));
        // There is one picture per batch of frames, and a failed one is skipped, so pictures and
        // frames do not share indices and are matched by time instead.
        if (const auto picture = pictures_->now()) pictures.push_back(*picture);
    }
    const std::optional<CpuUse> used_after = cpu_use(program_->pid());
    const std::optional<std::uint64_t> faults_after = main_thread_page_faults(program_->pid());
    const std::optional<PictureKey> shown = pictures_->now();
    if (!used_before || !used_after || !cpu_before || !faults_before || !faults_after || !before || !shown)
        return std::unexpected(failure("the program went away"));

    Answer answer;
    answer.cpu_ms = (used_after->seconds - used_before->seconds) * 1e3;
    answer.main_faults = *faults_after - *faults_before;
    answer.frames = frames.size();
    answer.threads = thread_breakdown(*used_before, *used_after);
    if (shown->key != before->key) {
        // The first of the pictures after which the window showed only the final one.
        std::size_t first = pictures.size();
        while (first > 0 && pictures[first - 1].key == shown->key) --first;
        if (first < pictures.size())
            if (const testing::PresentedFrame* frame = frame_shown(frames, pictures[first])) {
                answer.latency_ms = milliseconds_between(last_input, frame->presented);
                // The pointer's offset in the vector is the index of that frame's processor
                // reading. This cost starts before the first event, while the latency starts at
                // the last one.
                answer.cpu_to_frame_ms = (cpu_at_frames[std::size_t(frame - frames.data())] - *cpu_before) * 1e3;
            }
    }
    return answer;
}

std::expected<Answer, std::string> DrivenProgram::still() {
    // No event is sent, so the current time stands in for the last one.
    return answer([](XInput&) { return Clock::now(); });
}

// Even moves go onto the button and odd ones away from it, so each move should change the outline.
// Latency is kept per move and draw time per frame, while the processor time is taken over the
// whole run, quiet waits included, and divided by all its frames: 300 ms over 60 frames is 5 ms.
std::expected<Redraws, std::string> DrivenProgram::redraws(int moves) {
    const Rect button = rect_of("Add frame");
    const Vec2 away = still_panel_spot();
    const std::optional<CpuUse> used_before = cpu_use(program_->pid());
    std::vector<double> latencies;
    std::vector<double> draws;
    std::size_t frames = 0;
    for (int move = 0; move < moves; ++move) {
        const bool onto = move % 2 == 0;
        const Vec2 to = onto ? button.center() : away;
        const Clock::time_point moved = input_->move(int(to.x), int(to.y));
        // The frame whose picture shows the button hovered, or no longer.
        const auto until = Clock::now() + testing::window_deadline;
        std::vector<testing::PresentedFrame> since_move;
        std::optional<testing::PresentedFrame> shows;
        while (!shows) {
            const std::optional<testing::PresentedFrame> frame = log_.next(until);
            if (!frame) return std::unexpected(failure("the button's hover outline never changed"));
            since_move.push_back(*frame);
            take_logged_frames(since_move);
            const auto shot = testing::capture_window(display_->name(), window_);
            // The time is taken after the capture, so a frame presented meanwhile counts as shown.
            // The key is a filler that frame_shown() does not look at.
            const PictureKey read{0, Clock::now()};
            // A frame that does not yet show the expected state leads to a wait for the next one,
            // up to the deadline.
            if (shot && (std::ranges::count(shot->pixels_in(button), testing::hover_outline) > 0) == onto)
                shows = *frame_shown(since_move, read);
        }
        // The frames that follow it belong to the redraw too.
        while (const auto frame = log_.next(Clock::now() + quiet_span)) since_move.push_back(*frame);
        for (const testing::PresentedFrame& frame : since_move)
            draws.push_back(milliseconds_between(frame.started, frame.presented));
        frames += since_move.size();
        latencies.push_back(milliseconds_between(moved, shows->presented));
    }
    const std::optional<CpuUse> used_after = cpu_use(program_->pid());
    if (!used_before || !used_after) return std::unexpected(failure("the program went away"));
    return Redraws{.latency_ms = median_of(latencies),
                   .draw_ms = median_of(draws),
                   .cpu_per_frame_ms = (used_after->seconds - used_before->seconds) * 1e3 / double(frames),
                   .frames = frames};
}

Vec2 DrivenProgram::center_of(std::string_view label) const { return rect_of(label).center(); }

Rect DrivenProgram::rect_of(std::string_view label) const { return replica_->rect(label); }

Vec2 DrivenProgram::canvas_center() const {
    const float timeline_top = rect_of("Timeline").min.y;
    // Between the left panels and the glyph panel, and between the bars above and the timeline.
    return {(tools_panel_width + colors_panel_width + float(width_) - glyphs_panel_width) / 2, (90 + timeline_top) / 2};
}

Vec2 DrivenProgram::still_panel_spot() const { return {tools_panel_width / 2, rect_of("Timeline").min.y - 20}; }

void DrivenProgram::keep_picture(const std::string& name) const {
    // A window that cannot be captured leaves no file and no error, so a measurement does not fail
    // for want of its picture.
    if (const auto shot = testing::capture_window(display_->name(), window_))
        testing::write_screenshot(*shot, std::filesystem::path("window_frame_loop") / (name + ".png"));
}

// The screenshot is named in the text just when it was written, so the message does not point to a
// file this call failed to make.
std::string DrivenProgram::failure(const std::string& what) {
    std::string text = what + testing::describe_exit(*program_);
    if (const auto shot = testing::capture_window(display_->name(), window_))
        if (testing::write_screenshot(*shot, "window-bench-failure.png"))
            text += "; its window: window-bench-failure.png";
    return text;
}

}  // namespace vorlatine::bench
