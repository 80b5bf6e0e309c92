/*
 * Keeps a recovery copy of an unsaved document, written by a worker thread while the owner calls
 * tick. tick runs one write at a time; a newer snapshot sits in waiting until the running write
 * has ended. The generation, held here and in the shared gate, says whether a write is still
 * wanted: invalidate raises it, and the result of an older generation is ignored. Each write needs
 * the slot's lock, taken in create or retried by ensure_slot_lock.
 */
#include "vorlatine_app/autosave/autosave.hpp"

#include <fmt/format.h>

namespace vorlatine {

namespace fs = std::filesystem;

namespace {

// The error-code form keeps a failed query from throwing.
bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

}  // namespace

std::uint64_t nanoseconds_since_1970(std::chrono::system_clock::time_point time) {
    const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    // A time before 1970 is negative and would turn into a huge unsigned number, so it becomes 0.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::string backup_slot_name(std::uint64_t started, std::uint32_t process_id, std::uint32_t attempt) {
    // Twenty digits hold the largest 64-bit number, so names sort by start time as plain text. A
    // start of 5, process 12 and attempt 0 give session-00000000000000000005-12-0.
    return fmt::format("session-{:020}-{}-{}", started, process_id, attempt);
}

std::string no_free_slot_text() { return fmt::format("no free recovery slot after {} attempts", max_slot_attempts); }

Autosave Autosave::create(fs::path folder) {
    return create(std::move(folder), std::chrono::system_clock::now(), current_process_id());
}

// Takes the first name that no one has locked and that has no backup: if attempt 0 is locked and
// attempt 1 has a backup, attempt 2 is used. When no name is free, slot_name and backup_path stay
// empty, and ensure_slot_lock later reports that as an error.
Autosave Autosave::create(fs::path folder, std::chrono::system_clock::time_point started, std::uint32_t process_id) {
    Autosave autosave;
    // "recovery/" is the folder "recovery": the paths listed in it must have it as their parent.
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    autosave.folder = std::move(folder);
    autosave.gate = std::make_shared<BackupGate>();
    // A run killed before its first backup left only its lock file, which nothing else would ever remove.
    remove_unheld_recovery_locks(autosave.folder);
    const std::uint64_t time = nanoseconds_since_1970(started);
    for (std::uint32_t attempt = 0; attempt < max_slot_attempts; ++attempt) {
        std::string name = backup_slot_name(time, process_id, attempt);
        auto lock = lock_recovery_slot(autosave.folder, name);
        // Owned by a running instance.
        if (!lock && lock.error().kind == IoError::WouldBlock) continue;
        // Left by an earlier run of the same instant and process: its backup stays for recovery.
        if (file_exists(autosave.folder / (name + ".vorlatine"))) continue;
        if (lock)
            autosave.slot_lock = std::make_shared<RecoverySlotLock>(std::move(*lock));
        else
            autosave.last_error = lock.error().message();  // the first backup tries again
        autosave.backup_path = autosave.folder / (name + ".vorlatine");
        autosave.slot_name = std::move(name);
        return autosave;
    }
    autosave.last_error = no_free_slot_text();
    return autosave;
}

// Ends this object's own backup work before taking over the other's. The move empties other.gate,
// which makes the other's shut_down return at once and leave the slot to its new owner.
Autosave& Autosave::operator=(Autosave&& other) noexcept {
    if (this != &other) {
        shut_down();
        backed_up = other.backed_up;
        folder = std::move(other.folder);
        slot_name = std::move(other.slot_name);
        backup_path = std::move(other.backup_path);
        waiting = std::move(other.waiting);
        last_error = std::move(other.last_error);
        gate = std::move(other.gate);
        slot_lock = std::move(other.slot_lock);
        generation = other.generation;
        worker = std::move(other.worker);
        interval = other.interval;
        next_check = other.next_check;
        wake = std::move(other.wake);
        hooks = std::move(other.hooks);
    }
    return *this;
}

Autosave::~Autosave() { shut_down(); }

// invalidate has to come first because it needs the gate. Resetting the gate last makes a second
// call do nothing. A failed lock removal is ignored, as there is no one left to report it to.
void Autosave::shut_down() noexcept {
    if (!gate) return;  // moved from
    invalidate();
    // While the backup exists its lock file marks it for recovery.
    if (slot_lock) (void)remove_recovery_lock(folder, slot_name);
    slot_lock.reset();
    worker.reset();  // let go: the thread finds a newer generation and deletes its temporary file
    gate.reset();
}

// Makes a running write outdated and drops the waiting one. The gate is shared with the writing
// thread, so its copy of the generation changes under the mutex. Must not be called once the gate
// is gone.
void Autosave::invalidate() {
    ++generation;
    {
        std::lock_guard lock(gate->mutex);
        gate->generation = generation;
    }
    waiting.reset();
}

// Returns the seconds until the next call is wanted, or nothing when the worker will wake the
// owner. Finished writes are collected on every call; the comparison with the session runs only
// once per interval.
std::optional<double> Autosave::tick(double now, const Session& session, bool clean) {
    // Done before the time check, so a document that became clean stops its write now and not at
    // the next interval. The generation test avoids raising the number again for a write that is
    // already outdated.
    if (clean && (waiting || (worker && worker->generation == generation))) invalidate();

    if (worker && worker->outcome->finished()) {
        BackupWorker ended = std::move(*worker);
        worker.reset();
        ended.thread.join();
        auto result = ended.outcome->take();
        // An outdated write changes neither backed_up nor last_error, and nor does a result of
        // false.
        if (ended.generation == generation) {
            if (!result) {
                last_error = result.error();
            } else if (*result) {
                backed_up = ended.change_counter;
                last_error.reset();
            }
        }
        // invalidate clears waiting, so a snapshot found here belongs to the current generation.
        // It starts at once, without waiting for next_check.
        if (waiting) {
            BackupSnapshot next = std::move(*waiting);
            waiting.reset();
            if (auto started = spawn_worker(std::move(next)); !started) last_error = started.error().message();
        }
    }

    // With an interval of 30, a check at 100 sets next_check to 130, and a call at 112 asks to be
    // called again in 18 seconds.
    if (now < next_check) return until_next_check(next_check - now);
    next_check = now + interval;

    if (clean) {
        // The generation rises before the files are removed, so that a write still running does
        // not put its backup back afterwards.
        invalidate();
        backed_up.reset();
        last_error.reset();
        if (slot_lock) {
            if (auto removed = remove_recovery_slot(folder, slot_name); !removed)
                last_error = removed.error().message();
        }
    } else {
        const std::uint64_t counter = session.change_counter;
        // The file is looked up as well, so a backup deleted from outside is written again.
        // Otherwise the waiting snapshot is compared before the running one, being the newer: with
        // 8 being written and 9 waiting, a counter of 10 needs a new snapshot.
        if (backed_up == counter && file_exists(backup_path)) {
            last_error.reset();
        } else if (waiting ? waiting->change_counter == counter
                           : worker && worker->generation == generation && worker->change_counter == counter) {
            // Already on its way.
        } else {
            BackupSnapshot snapshot{session.snapshot_document(), counter};
            if (worker) {
                // Replaces an older waiting snapshot, so a slow write never builds up a queue.
                waiting = std::move(snapshot);
            } else if (auto started = spawn_worker(std::move(snapshot)); !started) {
                last_error = started.error().message();
            }
        }
    }
    return until_next_check(interval);
}

std::optional<double> Autosave::until_next_check(double seconds) const {
    if (worker && wake) return std::nullopt;
    return seconds;
}

std::expected<void, IoError> Autosave::ensure_slot_lock() {
    if (slot_lock) return {};
    if (slot_name.empty()) return std::unexpected(IoError{IoError::Other, {}, no_free_slot_text()});
    auto lock = lock_recovery_slot(folder, slot_name);
    if (!lock) return std::unexpected(lock.error());
    slot_lock = std::make_shared<RecoverySlotLock>(std::move(*lock));
    return {};
}

std::expected<void, IoError> Autosave::spawn_worker(BackupSnapshot snapshot) {
    if (auto locked = ensure_slot_lock(); !locked) return locked;
    fs::path backup_folder = backup_path.parent_path();
    if (backup_folder.empty())
        return std::unexpected(IoError{IoError::Other, {}, std::string(backup_directory_missing_text)});
    // The write shares ownership of the lock and the gate, so both outlive this object if
    // shut_down lets the thread go.
    BackupWrite write{std::move(snapshot.document),
                      std::move(backup_folder),
                      slot_name,
                      slot_lock,
                      gate,
                      generation,
                      hooks.before_gate};
    auto outcome = std::make_shared<BackupOutcome>();
    auto thread = BackupThread::start([write = std::move(write), outcome, wake = wake]() mutable {
        run_backup(std::move(write), *outcome);
        // The frame this asks for joins the thread and starts the waiting snapshot.
        if (wake) wake->wake();
    });
    if (!thread) return std::unexpected(thread.error());
    // Only the snapshot's document was moved out above; its change_counter is still valid.
    worker.emplace(BackupWorker{std::move(*thread), std::move(outcome), snapshot.change_counter, generation});
    return {};
}

// Writes on the calling thread and returns once the current document is backed up or the write has
// failed. It first waits for a running worker, and drops the waiting snapshot because the session
// is at least as new.
std::expected<fs::path, std::string> Autosave::back_up_now(const Session& session) {
    if (worker) {
        // A rename of its own after ours would put an older document in place.
        worker->outcome->wait();
        BackupWorker ended = std::move(*worker);
        worker.reset();
        auto result = ended.outcome->take();
        if (ended.generation == generation && result && *result) backed_up = ended.change_counter;
        // The thread is let go: it may still be waking a window that is gone.
    }
    waiting.reset();
    // The worker just waited for may have written this very state, in which case no second write
    // is needed.
    if (backed_up == session.change_counter && file_exists(backup_path)) return backup_path;
    if (auto locked = ensure_slot_lock(); !locked) return std::unexpected(locked.error().message());
    fs::path backup_folder = backup_path.parent_path();
    if (backup_folder.empty()) return std::unexpected(std::string(backup_directory_missing_text));
    BackupOutcome outcome;
    run_backup(
        BackupWrite{session.snapshot_document(), std::move(backup_folder), slot_name, slot_lock, gate, generation, {}},
        outcome);
    // Nothing raised the generation since the write started: it was renamed into place unless it failed.
    if (auto written = outcome.take(); !written) return std::unexpected(std::move(written.error()));
    backed_up = session.change_counter;
    return backup_path;
}

// Clearing backed_up makes a later tick with unsaved changes write a new backup, even if the
// change counter is the same.
void Autosave::remove_backup() {
    invalidate();
    backed_up.reset();
    if (slot_lock) (void)remove_recovery_slot(folder, slot_name);
}

}  // namespace vorlatine
