/*
 * Runs jobs on scripted tasks and checks what their owner sees: the poll's kind, result or error,
 * the progress counters and the repaint requests. The test and the task share a Script, which
 * lists the steps to play and records what ran, so it outlives the task that moves into the job.
 * Worker tests use its mutex and condition variable to hold a step open or to wait for the task's
 * destruction. Inline jobs advance inside the poll on the test's thread, which makes their step
 * counts exact.
 */
#include "vorlatine_app/jobs/job.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <thread>

#include "support/job_spawners.hpp"
#include "support/thread_stacks.hpp"

namespace vorlatine {
namespace {

// Keeps the requested delays in order, so a test can compare the whole list and catch an extra
// request as well as a missing one.
struct RecordingRepaint : RepaintScheduler {
    std::vector<double> requests;
    void request_repaint_after(double seconds) override { requests.push_back(seconds); }
};

// What the scripted task does, and what the test can observe of it.
struct Script {
    std::vector<std::string> steps;  // "work N", "done N", "fail TEXT", "block", "throw"
    // Guards blocked and unblock, and is also held while destroyed is set, so that a thread
    // waiting on cv cannot miss the change.
    std::mutex mutex;
    std::condition_variable cv;
    bool blocked = false;
    bool unblock = false;
    // Atomic because tests read it without the mutex.
    std::atomic<int> steps_taken{0};
    std::atomic<bool> destroyed{false};
    // Plain fields written during the first step; the test reads them after a poll has reported
    // the job's end.
    std::string thread_name;
    std::size_t stack_size = 0;
};

// Plays one entry of the script per step. The counters have the names the job reads its progress
// from.
struct ScriptedTask {
    std::shared_ptr<Script> script;
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 0;

    // The step count is read through the member, since the parameter has been moved from by then;
    // this relies on script being declared before steps_total.
    explicit ScriptedTask(std::shared_ptr<Script> s)
        : script(std::move(s)), steps_total(static_cast<std::uint32_t>(script->steps.size())) {}
    // The declared destructor suppresses the implicit move, and a copy would leave a second owner
    // of the script whose end would set destroyed too early. A moved-from task holds a null
    // script, so its destructor reports nothing.
    ScriptedTask(ScriptedTask&& other) noexcept = default;
    ~ScriptedTask() {
        if (!script) return;
        {
            // Without the lock, the flag could change between a waiter's check and its sleep, and
            // the notification would be lost.
            std::lock_guard lock(script->mutex);
            script->destroyed = true;
        }
        script->cv.notify_all();
    }

    JobStep<int, std::string> step() {
        // Stepping past the end of the script throws out_of_range.
        const std::string what = script->steps.at(steps_done);
        ++script->steps_taken;
        // Records the thread the task runs on, once. For an inline job that is the polling thread.
        if (script->steps_taken == 1) {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            script->thread_name = name;
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                pthread_attr_getstacksize(&attr, &script->stack_size);
                pthread_attr_destroy(&attr);
            }
        }
        // Counted before the outcome is chosen, so the finishing step is included: "done 42" alone
        // ends at 1 of 1.
        ++steps_done;
        if (what == "block") {
            std::unique_lock lock(script->mutex);
            script->blocked = true;
            script->cv.notify_all();
            // Waiting releases the mutex, which lets the test see blocked and set unblock.
            script->cv.wait(lock, [&] { return script->unblock; });
            return JobStep<int, std::string>::working(1);
        }
        // Thrown out of the step, so no JobStep comes back and the job has neither a result nor an
        // error to pass on.
        if (what == "throw") throw std::runtime_error("broken");
        const auto space = what.find(' ');
        const std::string verb = what.substr(0, space);
        // Splits at the first space only: "fail bad font" gives the verb "fail" and the argument
        // "bad font".
        const std::string arg = what.substr(space + 1);
        // Parsed as unsigned 64-bit, since one test needs work amounts close to 2^64.
        if (verb == "work") return JobStep<int, std::string>::working(std::stoull(arg));
        if (verb == "done") return JobStep<int, std::string>::done(std::stoi(arg));
        return JobStep<int, std::string>::failed(arg);
    }
};

std::shared_ptr<Script> script(std::vector<std::string> steps) {
    auto s = std::make_shared<Script>();
    s->steps = std::move(steps);
    return s;
}

// Long enough for a loaded machine; a wait normally ends as soon as the task is destroyed.
constexpr auto job_deadline = std::chrono::seconds(30);

// Polls until the job leaves Pending, sleeping briefly between polls, until the deadline.
JobPoll<int, std::string> poll_until_ended(Job<ScriptedTask>& job, RecordingRepaint& repaint) {
    auto poll = testing::poll_until_settled([&] { return poll_job(job, repaint); });
    // Records the failure without leaving the test, so the caller still gets the last poll to
    // compare.
    if (poll.kind == JobPoll<int, std::string>::Pending) ADD_FAILURE() << "job never ended";
    return poll;
}

// Blocks until the scripted task has been destroyed (on whichever thread), until the deadline.
bool wait_until_destroyed(Script& script) {
    std::unique_lock lock(script.mutex);
    return script.cv.wait_for(lock, job_deadline, [&] { return script.destroyed.load(); });
}

TEST(Jobs, DoneOnTheFirstStep) {
    auto s = script({"done 42"});
    ASSERT_TRUE(testing::leave_cached_stack_of(2u * 1024 * 1024));
    auto job = spawn_job(ScriptedTask(s));
    ASSERT_TRUE(job);
    RecordingRepaint repaint;
    auto poll = poll_until_ended(*job, repaint);
    EXPECT_EQ(poll.kind, (JobPoll<int, std::string>::Done));
    EXPECT_EQ(poll.result, 42);
    EXPECT_TRUE(job->is_closed());
    EXPECT_EQ(job->progress(), (JobProgress{1, 1}));
    // The name has 14 characters, within the 15 that Linux keeps for a thread name.
    EXPECT_EQ(s->thread_name, "vorlatine-work");
    EXPECT_EQ(s->stack_size, 2u * 1024 * 1024);
    EXPECT_TRUE(s->destroyed);
    // A closed slot reports Ended and keeps its counters.
    auto again = poll_job(*job, repaint);
    EXPECT_EQ(again.kind, (JobPoll<int, std::string>::Ended));
    EXPECT_EQ(again.progress, (JobProgress{1, 1}));
}

TEST(Jobs, RunningJobAsksForAFrameAfter40ms) {
    auto s = script({"block", "done 1"});
    auto job = spawn_job(ScriptedTask(s));
    ASSERT_TRUE(job);
    {
        std::unique_lock lock(s->mutex);
        // Once the worker is known to be inside its first step, the poll below cannot find the job
        // finished.
        s->cv.wait(lock, [&] { return s->blocked; });
    }
    RecordingRepaint repaint;
    auto poll = poll_job(*job, repaint);
    EXPECT_EQ(poll.kind, (JobPoll<int, std::string>::Pending));
    EXPECT_EQ(repaint.requests, std::vector<double>{0.040});
    // The task has already counted the blocked step, but the job shows 0 of 2 until that step
    // returns.
    EXPECT_EQ(poll.progress, (JobProgress{0, 2}));
    {
        std::lock_guard lock(s->mutex);
        s->unblock = true;
    }
    s->cv.notify_all();
    auto end = poll_until_ended(*job, repaint);
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(end.progress, (JobProgress{2, 2}));
}

TEST(Jobs, ReleasingDuringALongStepReturnsAtOnceAndNothingArrives) {
    auto s = script({"block", "done 1"});
    {
        auto job = spawn_job(ScriptedTask(s));
        ASSERT_TRUE(job);
        // Declared after the job, so it is destroyed first: the mutex is free again when the job
        // is released.
        std::unique_lock lock(s->mutex);
        s->cv.wait(lock, [&] { return s->blocked; });
    }  // the slot is released while the worker is inside its step
    // Reaching this line shows that the release did not wait for the worker, whose step cannot end
    // before unblock is set below. The worker still owns the task.
    EXPECT_FALSE(s->destroyed);
    {
        std::lock_guard lock(s->mutex);
        s->unblock = true;
    }
    s->cv.notify_all();
    // The worker finishes that step, sees the cancel and ends without another step.
    EXPECT_TRUE(wait_until_destroyed(*s));
    // The script's "done 1" was never played.
    EXPECT_EQ(s->steps_taken, 1);
}

TEST(Jobs, AStepThatThrowsEndsWithoutAResult) {
    auto s = script({"work 1", "throw"});
    auto job = spawn_job(ScriptedTask(s));
    ASSERT_TRUE(job);
    RecordingRepaint repaint;
    auto poll = poll_until_ended(*job, repaint);
    // Ended rather than Failed: the exception's text is not handed to the owner as an error.
    EXPECT_EQ(poll.kind, (JobPoll<int, std::string>::Ended));
    EXPECT_TRUE(job->is_closed());
}

TEST(Jobs, FailureCarriesTheTasksError) {
    auto s = script({"work 5", "fail bad font"});
    auto job = spawn_job(ScriptedTask(s));
    ASSERT_TRUE(job);
    RecordingRepaint repaint;
    auto poll = poll_until_ended(*job, repaint);
    EXPECT_EQ(poll.kind, (JobPoll<int, std::string>::Failed));
    EXPECT_EQ(poll.error, "bad font");
}

TEST(Jobs, CancelAfterDoneDiscardsTheResult) {
    auto s = script({"done 7"});
    auto job = spawn_job(ScriptedTask(s));
    ASSERT_TRUE(job);
    ASSERT_TRUE(wait_until_destroyed(*s));  // the worker destroys the task just before it sends Done
    // The finished result may already be waiting or still be on its way; the cancel has to win in
    // both cases.
    job->cancel();
    RecordingRepaint repaint;
    auto poll = poll_until_ended(*job, repaint);
    EXPECT_EQ(poll.kind, (JobPoll<int, std::string>::Ended));
    EXPECT_FALSE(poll.result);
}

// Every end of a job changes what its owner shows, so the poll that sees it asks for the next frame at once; the
// worker runs to its end before the first poll, so no poll that waited (40 ms) comes between.
TEST(Jobs, EveryEndAsksForAFrameAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        bool inline_job;
        bool cancel_before;  // cancelled before the worker runs: it ends without a message
        bool cancel_after;   // cancelled once its message is there: the message is discarded
        JobPoll<int, std::string>::Kind kind;
    };
    using Poll = JobPoll<int, std::string>;
    const Case cases[] = {
        {"worker done", {"work 1", "done 4"}, false, false, false, Poll::Done},
        {"worker failed", {"fail bad"}, false, false, false, Poll::Failed},
        {"worker gone", {"throw"}, false, false, false, Poll::Ended},
        {"cancelled before its end", {"work 1", "done 4"}, false, true, false, Poll::Ended},
        {"cancelled after its end", {"done 4"}, false, false, true, Poll::Ended},
        {"inline done", {"work 1", "done 4"}, true, false, false, Poll::Done},
        {"inline failed", {"fail bad"}, true, false, false, Poll::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty at first because the two branches below obtain the job in different ways.
        std::optional<Job<ScriptedTask>> job;
        if (c.inline_job) {
            // A budget of 100 lets the whole script run in a single poll: "work 1" brings the sum
            // to 1, and the next step ends the job.
            job.emplace(inline_job(ScriptedTask(script(c.steps)), 100));
        } else {
            // Keeps the worker's body instead of starting a thread, so the test runs it here, at a
            // known point between the two cancels.
            testing::HoldingSpawner spawner;
            auto spawned = spawn_job(ScriptedTask(script(c.steps)), spawner);
            ASSERT_TRUE(spawned);
            job.emplace(std::move(*spawned));
            if (c.cancel_before) job->cancel();
            (*spawner.bodies.front())();
            if (c.cancel_after) job->cancel();
        }
        RecordingRepaint repaint;
        EXPECT_EQ(poll_job(*job, repaint).kind, c.kind);
        // Exactly one request with no delay; a poll that found the job still running would have
        // added 0.040.
        EXPECT_EQ(repaint.requests, std::vector<double>{0.0});
        // A slot closed before has nothing new to show: polling it every frame asks for no frames.
        repaint.requests.clear();
        EXPECT_EQ(poll_job(*job, repaint).kind, Poll::Ended);
        EXPECT_TRUE(repaint.requests.empty());
    }
}

// Takes ownership of the body and drops it on return, which destroys the task captured in it.
struct FailingSpawner : JobSpawner {
    std::expected<void, std::string> start(std::unique_ptr<std::move_only_function<void()>>) override {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    }
};

TEST(Jobs, AThreadThatCannotStartDestroysTheTask) {
    auto s = script({"done 1"});
    FailingSpawner spawner;
    auto job = spawn_job(ScriptedTask(s), spawner);
    ASSERT_FALSE(job);
    EXPECT_TRUE(s->destroyed);
    EXPECT_EQ(s->steps_taken, 0);
    // Opening a project names the file in its message; the other kinds below are given no name.
    EXPECT_EQ(job_start_failure_text(JobKind::ProjectOpen, job.error(), "cat.vorlatine"),
              "Could not start reading cat.vorlatine: Resource temporarily unavailable");
    struct Case {
        JobKind kind;
        const char* text;
    };
    for (auto c : {Case{JobKind::PngExport, "Could not start the export: E"},
                   Case{JobKind::FontConversion, "Could not start font conversion: E"},
                   Case{JobKind::FontFileRead, "Could not start reading the font: E"},
                   Case{JobKind::GifPreparation, "Could not start GIF export: E"}})
        EXPECT_EQ(job_start_failure_text(c.kind, "E"), c.text);
}

TEST(Jobs, InlineSteppingWithinTheBudget) {
    auto s = script({"work 3", "work 3", "work 3", "done 9"});
    auto job = inline_job(ScriptedTask(s), 5);
    RecordingRepaint repaint;
    auto first = poll_job(job, repaint);  // 3, then 6 >= 5: two steps
    EXPECT_EQ(first.kind, (JobPoll<int, std::string>::Pending));
    EXPECT_EQ(s->steps_taken, 2);
    EXPECT_EQ(first.progress, (JobProgress{2, 4}));
    // An inline job advances only while it is polled, so it asks for the next frame at once
    // instead of after 40 ms.
    EXPECT_EQ(repaint.requests, std::vector<double>{0.0});
    // The sum starts again at 0 for this poll: 3 is below 5, so the final step runs too. Carried
    // over from the first poll it would be 9, and the poll would stop after one step.
    auto second = poll_job(job, repaint);
    EXPECT_EQ(second.kind, (JobPoll<int, std::string>::Done));
    EXPECT_EQ(second.result, 9);
    EXPECT_TRUE(job.is_closed());
    EXPECT_EQ(job.progress(), (JobProgress{4, 4}));
}

TEST(Jobs, InlineBudgetZeroTakesOneStep) {
    auto s = script({"work 0", "work 0", "done 1"});
    auto job = inline_job(ScriptedTask(s), 0);
    RecordingRepaint repaint;
    // The budget is compared after a step, not before: 0 >= 0 stops the poll, but one step has
    // been taken. Checked first, a budget of 0 would never get the job anywhere.
    EXPECT_EQ(poll_job(job, repaint).kind, (JobPoll<int, std::string>::Pending));
    EXPECT_EQ(s->steps_taken, 1);
}

TEST(Jobs, InlineWorkSumSaturatesInsteadOfWrapping) {
    // After two steps the sum is 2^64 + 3: saturated it reaches the budget and the poll stops there; wrapped
    // it would be 3, below the budget, and the poll would run on to the end.
    auto s = script({"work 18446744073709551614", "work 5", "work 1", "done 1"});
    // The budget is 2^64 - 1 and the first step's work is one less, so the poll goes on to the
    // second step.
    auto job = inline_job(ScriptedTask(s), std::numeric_limits<std::uint64_t>::max());
    RecordingRepaint repaint;
    EXPECT_EQ(poll_job(job, repaint).kind, (JobPoll<int, std::string>::Pending));
    EXPECT_EQ(s->steps_taken, 2);
}

TEST(Jobs, CancellingAnInlineJobClosesItWithItsCounters) {
    auto s = script({"work 1", "work 1", "done 1"});
    auto job = inline_job(ScriptedTask(s), 1);
    RecordingRepaint repaint;
    // One step brings the sum to 1, which meets the budget of 1 and leaves the job unfinished.
    poll_job(job, repaint);
    job.cancel();
    EXPECT_TRUE(job.is_closed());
    // No worker holds the task here, so cancelling destroys it before cancel returns, with no wait
    // needed.
    EXPECT_TRUE(s->destroyed);
    // The counters outlive the task: one of its three steps was taken.
    EXPECT_EQ(job.progress(), (JobProgress{1, 3}));
}

}  // namespace
}  // namespace vorlatine
