// The end of a Work modal's job through the editor's frames: with no input at all, the frames keep coming until
// the result shows whole, in its settled place inside the window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/editor_fixture.hpp"
#include "support/headless_editor.hpp"
#include "support/job_spawners.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

// More than one step of text, and a last line that is no cel row: the worker fails on it.
std::string broken_project() {
    return write_project(*Document::create(400, 200, builtin_fonts().front().font)) + "garbage\n";
}

// Runs frames for as long as the last one asked for the next at once, as the window shell does when no input
// comes; the number of frames run.
int frames_while_asked(testing::HeadlessEditor& headless) {
    int frames = 0;
    for (std::optional<double> after = 0.0; after && *after <= 0.0 && frames < 10; ++frames)
        after = headless.frame().repaint_after;
    return frames;
}

TEST(WorkEnd, AFailedOpeningShowsItsMessageWholeWithoutInput) {
    testing::HeadlessEditor headless;
    testing::HoldingSpawner spawner;
    headless.editor.job_spawner = &spawner;
    headless.editor.project_step_time = {};  // one piece a step: the worker reads the rest
    // A label wider than the Work modal's bar, so that the message's frame cannot keep the modal's size.
    const std::string label(90, 'n');
    headless.editor.start_project_open(label, broken_project(), "/p/broken.vorlatine");
    ASSERT_NE(testing::modal_as<Modal::Work>(headless.editor.modal), nullptr);
    headless.frame();
    ASSERT_TRUE(headless.gui.probe().find("Cancel"));
    // The worker runs to its end between two frames.
    ASSERT_EQ(spawner.bodies.size(), 1u);
    (*spawner.bodies.front())();

    const int frames = frames_while_asked(headless);
    const ProbedWidget* ok = headless.gui.probe().find("OK");
    ASSERT_NE(ok, nullptr) << "after " << frames << " frames the message is not shown";
    ASSERT_NE(headless.gui.probe().find("Something went wrong"), nullptr);
    const Rect shown = ok->rect;
    // The frames stopped once the dialog had its place: one more frame draws it where it was.
    headless.frame();
    ok = headless.gui.probe().find("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->rect.min.x, shown.min.x);
    EXPECT_EQ(ok->rect.min.y, shown.min.y);
    const WindowState& window = headless.gui.state().window;
    EXPECT_GE(shown.min.x, 0.0f);
    EXPECT_LE(shown.max.x, float(window.inner_width));
    EXPECT_LE(shown.max.y, float(window.inner_height));
}

}  // namespace
}  // namespace vorlatine
