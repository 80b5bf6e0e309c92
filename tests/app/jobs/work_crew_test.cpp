// The work crew: every index of a batch runs once, on members that never run two calls at once, batch after batch,
// with helpers or without; a call's exception reaches the caller.
#include "vorlatine_app/jobs/work_crew.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorlatine {
namespace {

class WorkCrewTest : public ::testing::TestWithParam<std::size_t> {};

// Which thread each member's calls ran on: a member stands for one thread of the crew, never two.
class MemberThreads {
public:
    explicit MemberThreads(std::size_t size) : threads_(size) {}

    void note(std::size_t member) {
        const std::lock_guard lock(mutex_);
        threads_.at(member).push_back(std::this_thread::get_id());
    }

    void expect_one_thread_each() const {
        for (std::size_t member = 0; member < threads_.size(); ++member) {
            for (const std::thread::id thread : threads_[member]) {
                EXPECT_EQ(thread, threads_[member].front()) << "member " << member;
            }
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<std::thread::id>> threads_;
};

TEST_P(WorkCrewTest, EveryIndexRunsOnceOnAMemberBusyWithNothingElse) {
    WorkCrew crew(GetParam());
    ASSERT_GE(crew.size(), 1u);
    ASSERT_LE(crew.size(), GetParam() + 1);
    MemberThreads threads(crew.size());
    {
        // One call per member, each held until all have started: the whole crew takes part, each member once.
        std::latch all_started(static_cast<std::ptrdiff_t>(crew.size()));
        std::vector<std::atomic<int>> members(crew.size());
        crew.run(crew.size(), [&](std::size_t, std::size_t member) {
            all_started.arrive_and_wait();
            members.at(member).fetch_add(1);
            threads.note(member);
        });
        for (std::size_t member = 0; member < crew.size(); ++member) EXPECT_EQ(members[member].load(), 1) << member;
        threads.expect_one_thread_each();
    }
    std::vector<std::atomic<int>> busy(crew.size());
    std::atomic<bool> overlap{false}, range{false};
    // Many small batches in a row: a helper that wakes late for one batch must not run the next one's work twice.
    for (std::size_t count : {1u, 2u, 3u, 7u, 64u, 0u, 5u, 200u}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::atomic<int>> calls(count);
            crew.run(count, [&](std::size_t index, std::size_t member) {
                if (member >= busy.size()) {
                    range = true;
                    return;
                }
                if (busy[member].fetch_add(1) != 0) overlap = true;
                calls[index].fetch_add(1);
                threads.note(member);
                busy[member].fetch_sub(1);
            });
            for (std::size_t index = 0; index < count; ++index) ASSERT_EQ(calls[index].load(), 1) << index;
        }
    }
    EXPECT_FALSE(overlap.load());
    EXPECT_FALSE(range.load());
    threads.expect_one_thread_each();
}

TEST_P(WorkCrewTest, RunReturnsOnlyAfterTheLastCallReturned) {
    WorkCrew crew(GetParam());
    if (crew.size() > 1) {
        // The caller's own call holds on until a helper's call has started; that one then waits for run to return.
        // A run that waits for it returns only when the wait gives up; one that does not, returns into its middle.
        std::mutex mutex;
        std::condition_variable changed;
        bool helper_started = false, returned = false, helper_saw_return = false, helper_finished = false;
        const std::thread::id caller = std::this_thread::get_id();
        // Named, so that a run that returns early leaves its helper a call that still exists.
        const std::function<void(std::size_t, std::size_t)> work = [&](std::size_t, std::size_t) {
            std::unique_lock lock(mutex);
            if (std::this_thread::get_id() == caller) {
                changed.wait(lock, [&] { return helper_started; });
                return;
            }
            helper_started = true;
            changed.notify_all();
            helper_saw_return = changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return returned; });
            helper_finished = true;
            changed.notify_all();
        };
        crew.run(2, work);
        std::unique_lock lock(mutex);
        returned = true;
        changed.notify_all();
        changed.wait(lock, [&] { return helper_finished; });
        ASSERT_FALSE(helper_saw_return) << "run returned while a helper's call was still running";
    }
    std::vector<int> written(crew.size() * 8, 0);
    for (int round = 1; round <= 50; ++round) {
        crew.run(written.size(), [&](std::size_t index, std::size_t) { written[index] = round; });
        // Plain writes read without a lock: the crew's hand-back must order them before this thread goes on.
        for (int value : written) ASSERT_EQ(value, round);
    }
}

TEST_P(WorkCrewTest, AThrowingCallStopsTheBatchAndItsExceptionReachesTheCallerThread) {
    WorkCrew crew(GetParam());
    std::atomic<int> calls{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id caught_on;
    try {
        crew.run(1000, [&](std::size_t index, std::size_t) {
            calls.fetch_add(1);
            if (index == 3) throw std::runtime_error("call 3");
        });
        ADD_FAILURE() << "run returned";
    } catch (const std::runtime_error& error) {
        caught_on = std::this_thread::get_id();
        EXPECT_STREQ(error.what(), "call 3");
    }
    EXPECT_EQ(caught_on, caller);
    // The calls after it are dropped: with the caller alone, exactly the ones before it ran.
    if (crew.size() == 1) {
        EXPECT_EQ(calls.load(), 4);
    }
    // The crew goes on serving whole batches.
    std::vector<std::atomic<int>> again(64);
    crew.run(again.size(), [&](std::size_t index, std::size_t) { again[index].fetch_add(1); });
    for (const std::atomic<int>& count : again) EXPECT_EQ(count.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Helpers, WorkCrewTest, ::testing::Values(0u, 1u, 3u, 7u));

}  // namespace
}  // namespace vorlatine
