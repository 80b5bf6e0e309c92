#pragma once
// What the autosave tests share: a small session to edit, a way to hold backup threads just before the
// gate, and bounded waits for them.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"
#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/op.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {

// Long enough for a sanitizer build on a busy machine; a passing test never waits that long.
inline constexpr auto thread_deadline = std::chrono::seconds(60);

inline std::chrono::steady_clock::time_point deadline_from_now() {
    return std::chrono::steady_clock::now() + thread_deadline;
}

// A 6 x 3 document with a 2 x 2 font of two glyphs ('#' and 'a').
inline Document small_document() {
    Shared<Font> font = *Font::create(2, 2);
    (void)Font::insert_glyph(font, 0, U'#', {1, 1, 1, 1});
    (void)Font::insert_glyph(font, 1, U'a', {1, 0, 0, 1});
    return *Document::create(6, 3, font);
}

inline Session small_session() { return Session::create(small_document()); }

// One undo step that writes glyph 1 at column x of the top row; moves the change counter.
inline void draw(Session& session, std::int32_t x) {
    session.apply_edit(SetCells{{CellChange{Cell{CellGlyph{1, 2}, 3}, x, 0}}, 0, 0});
}

// Holds every backup thread that reaches the gate until the test lets it through.
class GateHold : public std::enable_shared_from_this<GateHold> {
public:
    static std::shared_ptr<GateHold> make() { return std::shared_ptr<GateHold>(new GateHold()); }

    std::function<void()> hook() {
        return [self = shared_from_this()] { self->arrive(); };
    }
    // Waits until `count` threads have reached the gate in all.
    bool wait_for_arrivals(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadline_from_now(), [&] { return arrivals_ >= count; });
    }
    // Lets `count` more threads through.
    void release(int count = 1) {
        {
            std::lock_guard lock(mutex_);
            permits_ += count;
        }
        changed_.notify_all();
    }
    int arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    // Of the first thread that arrived.
    std::string thread_name() {
        std::lock_guard lock(mutex_);
        return thread_name_;
    }
    std::size_t stack_size() {
        std::lock_guard lock(mutex_);
        return stack_size_;
    }

private:
    GateHold() = default;
    void arrive();

    std::mutex mutex_;
    std::condition_variable changed_;
    int arrivals_ = 0;
    int permits_ = 0;
    std::string thread_name_;
    std::size_t stack_size_ = 0;
};

inline void GateHold::arrive() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::size_t stack = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
    }
    std::unique_lock lock(mutex_);
    if (arrivals_++ == 0) {
        thread_name_ = name;
        stack_size_ = stack;
    }
    changed_.notify_all();
    // A thread never released still ends, so that a failing test cannot hang.
    if (changed_.wait_until(lock, deadline_from_now(), [&] { return permits_ > 0; })) --permits_;
}

// The running backup thread's outcome, to wait for after the record lets it go.
inline std::shared_ptr<BackupOutcome> worker_outcome(const Autosave& autosave) {
    return autosave.worker ? autosave.worker->outcome : nullptr;
}

// Waits until the running backup thread has finished; the next tick joins it.
inline ::testing::AssertionResult worker_finishes(const Autosave& autosave) {
    if (!autosave.worker) return ::testing::AssertionFailure() << "no backup thread runs";
    if (!autosave.worker->outcome->wait_until(deadline_from_now()))
        return ::testing::AssertionFailure() << "the backup thread did not finish";
    return ::testing::AssertionSuccess();
}

// A whole backup with the GUI clock at `now`: the check that starts the thread, the wait for it, and the tick
// a tenth of a second later that joins it.
inline ::testing::AssertionResult backup_runs_at(Autosave& autosave, const Session& session, double now) {
    autosave.tick(now, session, false);
    if (auto finished = worker_finishes(autosave); !finished) return finished;
    autosave.tick(now + 0.1, session, false);
    return ::testing::AssertionSuccess();
}

// The names in the folder that are temporary files of the atomic writer.
inline std::vector<std::string> temp_files(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder_names(folder))
        if (name.starts_with(".vorlatine-") && name.ends_with(".tmp")) found.push_back(name);
    return found;
}

inline std::filesystem::path lock_of(std::filesystem::path backup) { return backup.replace_extension("lock"); }

// A run that ended without removing its backup: the file and its lock file, nobody holding the lock.
inline std::filesystem::path leave_backup(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& text) {
    EXPECT_TRUE(write_recovery_slot(folder, name, bytes_of(text)));
    { EXPECT_TRUE(lock_recovery_slot(folder, name)); }
    return folder / (name + ".vorlatine");
}

}  // namespace vorlatine::testing
