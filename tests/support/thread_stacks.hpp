#pragma once
// The size of the stack a thread runs on, and a cache of stacks arranged so that a thread that asks for a size is
// seen to have it whatever threads ran before.
//
// glibc gives a new thread a stack that a joined thread left in its cache when that holds up to four times the size
// asked for, and reports the size of the stack given: after threads of the default 8 MiB, one that asks for 2 MiB
// is reported to have 8. A cached stack of exactly the size asked for is taken first.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace vorlatine::testing {

// The size of the calling thread's stack; 0 when the system does not say.
inline std::size_t this_thread_stack_size() {
    std::size_t size = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

namespace stack_probes {

struct Probes {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> sizes;
    bool released = false;
};

inline void* report_and_wait(void* raw) {
    auto& probes = *static_cast<Probes*>(raw);
    const std::size_t size = this_thread_stack_size();
    std::unique_lock lock(probes.mutex);
    probes.sizes.push_back(size);
    probes.changed.notify_all();
    probes.changed.wait(lock, [&] { return probes.released; });
    return nullptr;
}

}  // namespace stack_probes

// Threads that ask for `bytes` are started, each waiting, until one has a stack of that very size, the others
// having taken the larger cached ones. A joined thread's stack goes back to the cache, the exact one last, so that
// the next thread to ask for `bytes` gets it.
inline ::testing::AssertionResult leave_cached_stack_of(std::size_t bytes) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return ::testing::AssertionFailure() << "no thread attributes";
    if (pthread_attr_setstacksize(&attr, bytes) != 0) {
        pthread_attr_destroy(&attr);
        return ::testing::AssertionFailure() << "no stack of " << bytes << " bytes can be asked for";
    }
    stack_probes::Probes probes;
    std::vector<pthread_t> threads;
    bool found = false;
    // The cache holds 40 MiB by default: twenty stacks of 2 MiB.
    for (int attempt = 0; attempt < 64 && !found; ++attempt) {
        pthread_t thread;
        if (pthread_create(&thread, &attr, stack_probes::report_and_wait, &probes) != 0) break;
        threads.push_back(thread);
        std::unique_lock lock(probes.mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        if (!probes.changed.wait_until(lock, deadline, [&] { return probes.sizes.size() == threads.size(); })) break;
        found = probes.sizes.back() == bytes;
    }
    {
        std::lock_guard lock(probes.mutex);
        probes.released = true;
    }
    probes.changed.notify_all();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    if (!found) return ::testing::AssertionFailure() << "no thread got a stack of " << bytes << " bytes";
    return ::testing::AssertionSuccess();
}

}  // namespace vorlatine::testing
