// End to end: a run edits its drawing, lets the autosave write its backup, and fails in the middle of a frame;
// the next start finds the backup and recovers the drawing cell for cell. The failing run is a child process
// of its own with its application folder named by APPDATA, as a real run's would be.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/autosave_editor.hpp"
#include "support/child_process.hpp"
#include "support/editor_fixture.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/editor/editor.hpp"
#include "vorlatine_app/failure.hpp"
#include "vorlatine_app/files/application_folder.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using std::chrono::steady_clock;

// How the failing run ends.
enum class Ending {
    // A fatal error raised in the frame unwinds through the editor to the entry, which reports it and exits with 1.
    Unwound,
    // The process aborts in the frame: nothing is destroyed, nothing is cleaned up.
    Aborted,
};

// The drawing of the run: strokes of three tools, one of them undone.
void draw(Session& session) {
    paint_cell(session, 1, 1);
    paint_cell(session, 79, 24);
    session.set_left_tool(Tool::Rectangle);
    session.pointer_pressed(PointerButton::Left, 10, 5);
    session.pointer_dragged(30, 15);
    session.pointer_released(PointerButton::Left, 30, 15);
    session.set_left_tool(Tool::Line);
    session.pointer_pressed(PointerButton::Left, 0, 20);
    session.pointer_dragged(60, 2);
    session.pointer_released(PointerButton::Left, 60, 2);
    paint_cell(session, 40, 12);
    session.undo();
}

// The child's run: the start with recovery offered, the drawing, then frames at the times the autosave asks
// for until its backup is on disk. Sends "backed up" and fails in that frame; returns only with a problem.
std::string run_until_backed_up(const ForkedChild::Answer& answer, Ending ending) {
    const auto folder = recovery_folder();
    if (!folder) return "no recovery folder";
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    editor.offer_recovery(*folder);
    draw(editor.document.session);
    const auto deadline = steady_clock::now() + backup_deadline;
    for (double now = 0; !fs::exists(editor.autosave->backup_path);) {
        if (steady_clock::now() >= deadline)
            return "no backup before the deadline: " + editor.autosave->last_error.value_or("no error");
        now += autosave_tick(editor, now);
        // The backup thread's end, not a sleep, paces the frames while it runs.
        if (editor.autosave->worker) (void)editor.autosave->worker->outcome->wait_until(deadline);
    }
    answer.send("backed up");
    if (ending == Ending::Aborted) std::abort();
    fatal_error("a frame failed");
}

// The failing run, in a forked child with its application folder named by APPDATA, leaving no core file for its
// abort.
std::string failing_run(const ForkedChild::Answer& answer, const fs::path& appdata, Ending ending) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setenv("APPDATA", appdata.c_str(), 1);
    try {
        return run_until_backed_up(answer, ending);
    } catch (const FatalError&) {
        ::_exit(1);  // as the entry does after its report; the editor is gone by now
    }
}

TEST(CrashRecovery, TheDrawingOfARunThatFailedIsRecoveredAtTheNextStart) {
    for (const Ending ending : {Ending::Unwound, Ending::Aborted}) {
        SCOPED_TRACE(ending == Ending::Unwound ? "unwound" : "aborted");
        TempFolder appdata;
        const fs::path folder = appdata.path() / "Vorlatine" / "recovery";
        {
            ForkedChild run(
                [&](const ForkedChild::Answer& answer) { return failing_run(answer, appdata.path(), ending); });
            ASSERT_TRUE(run.started());
            ASSERT_EQ(run.answer(backup_deadline), "backed up");
            const auto status = run.wait_for_end(backup_deadline);
            ASSERT_TRUE(status) << "the run did not end";
            if (ending == Ending::Unwound) {
                EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
            } else {
                EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
            }
        }
        const std::vector<std::string> left = folder_names(folder);
        ASSERT_EQ(left.size(), 2u) << "the backup and its lock file";

        ScriptedEditor next;
        next.editor.offer_recovery(folder);
        const auto* offer = modal_as<Modal::Recovery>(next.editor.modal);
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->backups.size(), 1u);
        next.editor.close_modal(AppAction::RecoverBackup{offer->backups.back()});
        EXPECT_FALSE(next.editor.modal);

        ScriptedEditor expected;
        const std::vector<Grid> blank = expected.editor.document.session.document.cels;
        draw(expected.editor.document.session);
        const Document& want = expected.editor.document.session.document;
        ASSERT_FALSE(cels_equal(want.cels, blank)) << "the drawing changes cells";
        const Document& got = next.editor.document.session.document;
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_TRUE(cels_equal(got.cels, want.cels));
        EXPECT_EQ(next.editor.title_name(), "Untitled *");
        for (const std::string& name : left) EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
}

}  // namespace
}  // namespace vorlatine
