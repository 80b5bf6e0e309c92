// The end of the opening's job through the real window: a project named on the command line that opens on the
// worker and fails on its last line shows its message whole, with no input at all, right after the worker ends,
// not at the next input or autosave check.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/driven_window.hpp"
#include "support/png_decode.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

// Longer than any pause of a running job's frames (one every 40 ms, each with more of the bar), shorter than the
// autosave's check ten seconds in, the next frame a window that waits for one would get.
constexpr auto settled = std::chrono::seconds(3);

class WorkEndWindowTest : public DrivenWindowTest {};

TEST_F(WorkEndWindowTest, AFailedOpeningShowsItsMessageWholeWithoutInput) {
    // About 12 MiB of text, which the worker reads for a good while after the window's first frames, and a last
    // line that is no cel row.
    Document big = *Document::create(1024, 1024, builtin_fonts().front().font);
    for (int frame = 1; frame < 6; ++frame) {
        big.frames.push_back(Frame{100});
        big.cels.push_back(big.cels.front());
    }
    const std::string text = write_project(big) + "garbage\n";
    // A long name, so that the message is wider than the Work modal whose frame it takes over.
    const std::string name = "a-project-whose-last-line-is-broken-and-whose-name-is-longer-than-the-bar.vorlatine";
    write_file(folder_ / name, text);
    const std::string message = fmt::format("{}: {}", (std::filesystem::canonical(folder_.path()) / name).string(),
                                            read_project(text).error().display());

    const Document untitled = *Document::create(80, 25, builtin_fonts().front().font);
    ASSERT_NO_FATAL_FAILURE(start_with({name}, "Untitled \u2014 Vorlatine", untitled));
    // The replica shows the same message, and so says where its OK lies in a frame that fits it.
    replica_->editor().show_message(message);
    replica_->frames({});
    const Rect ok = replica_->rect("OK");
    // A dialog in the middle of the dimmed window, around the replica's OK.
    const auto whole = [&](const Screenshot& shot) {
        const DecodedPng picture = shot.rgba_picture();
        const std::optional<PixelBox> box = bounding_box(picture, canvas_ground);
        return box && std::abs(double(box->left + box->right) - double(picture.header.width)) <= 48 &&
               std::abs(double(box->top + box->bottom) - double(picture.header.height)) <= 48 &&
               float(box->left) <= ok.min.x && ok.max.x <= float(box->right) + 1 &&
               ok.max.y <= float(box->bottom) + 1 &&
               shot.count(canvas_ground) < picture.header.width * picture.header.height / 2;
    };
    // Until the window shows the message whole, or stops drawing without it: the Work modal left standing at the
    // job's end, or the message cut off in the modal's frame.
    std::optional<Screenshot> last = capture();
    ASSERT_TRUE(last.has_value()) << "the window cannot be read";
    auto changed = std::chrono::steady_clock::now();
    const auto deadline = changed + window_deadline;
    while (!whole(*last) && std::chrono::steady_clock::now() - changed < settled &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::optional<Screenshot> now = capture();
        ASSERT_TRUE(now.has_value()) << "the window cannot be read";
        if (now->rgb != last->rgb) changed = std::chrono::steady_clock::now();
        last = std::move(now);
    }
    keep_screenshot("work_end_message", *last);
    ASSERT_TRUE(whole(*last)) << "the window stopped drawing without the message whole";
    key("Escape");
    close();
}

}  // namespace
}  // namespace vorlatine::testing
