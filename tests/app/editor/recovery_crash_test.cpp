// End to end: a run edits its drawing, lets the autosave write its backup, and fails in the middle of a frame;
// the next start finds the backup and recovers the drawing cell for cell. The failing run is a child process
// of its own with its application folder named by APPDATA, as a real run's would be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/autosave_editor.hpp"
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

void send(int answer, std::string line) {
    line += '\n';
    (void)!::write(answer, line.data(), line.size());
}

// The child's run: the start with recovery offered, the drawing, then frames at the times the autosave asks
// for until its backup is on disk. Sends "backed up" and fails in that frame; returns only with a problem.
std::string run_until_backed_up(int answer, Ending ending) {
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
    send(answer, "backed up");
    if (ending == Ending::Aborted) std::abort();
    fatal_error("a frame failed");
}

[[noreturn]] void failing_run(int answer, Ending ending) {
    try {
        send(answer, run_until_backed_up(answer, ending));
    } catch (const FatalError&) {
        ::_exit(1);  // as the entry does after its report; the editor is gone by now
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(2);
}

// The failing run in a forked child. It dies with the test (the parent's death kills it, and so does the
// destructor) and leaves no core file for its abort.
class FailingRun {
public:
    FailingRun(const fs::path& appdata, Ending ending) {
        int answer[2];
        if (::pipe2(answer, O_CLOEXEC) != 0) return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(answer[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(4);
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setenv("APPDATA", appdata.c_str(), 1);
            failing_run(answer[1], ending);
        }
        ::close(answer[1]);
        answer_ = answer[0];
    }
    FailingRun(const FailingRun&) = delete;
    FailingRun& operator=(const FailingRun&) = delete;
    ~FailingRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
        if (answer_ >= 0) ::close(answer_);
    }

    bool started() const { return pid_ > 0; }

    // The first line the child sent, or none when it sent none before the deadline.
    std::optional<std::string> answer(steady_clock::time_point deadline) {
        std::string line;
        for (;;) {
            const auto got = next_char(deadline);
            if (!got) return std::nullopt;
            if (*got == '\n') return line;
            line += *got;
        }
    }

    // The raw wait status once the child has ended, or none when it still runs at the deadline.
    std::optional<int> wait_for_end(steady_clock::time_point deadline) {
        // Its end of the pipe closes when it dies.
        while (next_char(deadline)) {
        }
        if (steady_clock::now() >= deadline) return std::nullopt;
        return reap();
    }

private:
    std::optional<char> next_char(steady_clock::time_point deadline) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd ready{answer_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return std::nullopt;
            char c;
            const ssize_t got = ::read(answer_, &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            return c;
        }
    }

    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int answer_ = -1;
};

TEST(CrashRecovery, TheDrawingOfARunThatFailedIsRecoveredAtTheNextStart) {
    for (const Ending ending : {Ending::Unwound, Ending::Aborted}) {
        SCOPED_TRACE(ending == Ending::Unwound ? "unwound" : "aborted");
        TempFolder appdata;
        const fs::path folder = appdata.path() / "Vorlatine" / "recovery";
        {
            FailingRun run(appdata.path(), ending);
            ASSERT_TRUE(run.started());
            const auto deadline = steady_clock::now() + backup_deadline;
            EXPECT_EQ(run.answer(deadline), "backed up");
            const auto status = run.wait_for_end(deadline);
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
