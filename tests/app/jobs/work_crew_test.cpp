// The work crew: every index of a batch runs once, on members that never run two calls at once, batch after batch,
// with helpers or without; a call's exception reaches the caller.
#include "vorlatine_app/jobs/work_crew.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorlatine {
namespace {

class WorkCrewTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WorkCrewTest, EveryIndexRunsOnceOnAMemberBusyWithNothingElse) {
    WorkCrew crew(GetParam());
    ASSERT_GE(crew.size(), 1u);
    ASSERT_LE(crew.size(), GetParam() + 1);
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
                busy[member].fetch_sub(1);
            });
            for (std::size_t index = 0; index < count; ++index) ASSERT_EQ(calls[index].load(), 1) << index;
        }
    }
    EXPECT_FALSE(overlap.load());
    EXPECT_FALSE(range.load());
}

TEST_P(WorkCrewTest, RunReturnsOnlyAfterTheLastCallReturned) {
    WorkCrew crew(GetParam());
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
