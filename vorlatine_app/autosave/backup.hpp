#pragma once
// What one backup thread owns and does: turn a document copy into project text,
// put it in a temporary file, and rename it over this run's backup only while
// no save, recovery or quit has made the write stale.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_core/document.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {

inline constexpr std::string_view backup_panicked_text = "backup worker panicked";

// The current generation, shared by the autosave and every backup thread. The
// autosave raises it under the mutex; a backup thread compares it and renames
// its file while still holding the mutex, so no write older than the last
// raise can put its file in place afterwards.
struct BackupGate {
    std::mutex mutex;
    std::uint64_t generation = 0;
};

// A copy of the document (cels, font and palette shared, copied on the first
// write) and the session's change counter when it was taken.
struct BackupSnapshot {
    Document document;
    std::uint64_t change_counter = 0;
};

struct BackupWrite {
    Document document;
    std::filesystem::path folder;
    std::string slot_name;
    std::shared_ptr<RecoverySlotLock> slot_lock;  // keeps the slot locked while the write runs
    std::shared_ptr<BackupGate> gate;
    std::uint64_t generation = 0;
    // Runs on the backup thread just before it takes the gate; tests hold the
    // thread there to force an order against the interface thread.
    std::function<void()> before_gate;
};

// True when the file was renamed into place, false when the write was stale
// (nothing changed). The text goes to the temporary file piece by piece, so a
// large project's text is never whole in memory. The temporary file is deleted
// on every road on which it was not renamed.
std::expected<bool, IoError> write_backup(const BackupWrite& write);

// The result a backup thread leaves for the interface thread, which takes it
// only once the thread has finished.
class BackupOutcome {
public:
    using Result = std::expected<bool, std::string>;

    void finish(Result result);
    // Without waiting.
    bool finished() const;
    // Once finished, and only once.
    Result take();
    // A bounded wait for tests and other observers; the interface thread never waits while the program runs.
    bool wait_until(std::chrono::steady_clock::time_point deadline) const;
    // The program's last backup, which must not race one under way, waits for as long as that takes.
    void wait() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool done_ = false;
    std::optional<Result> result_;
};

// The body of a backup thread: write_backup with every exception caught, its
// result left in the outcome.
void run_backup(BackupWrite write, BackupOutcome& outcome);

}  // namespace vorlatine
