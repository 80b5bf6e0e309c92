#pragma once
// Autosave and crash recovery. While the document has unsaved changes, a
// backup of it is written at most every 10 s of GUI time, on one background
// thread at a time, into this run's recovery slot: "<slot>.vorlatine" in the
// recovery folder, guarded by "<slot>.lock", which this running instance holds
// locked. A later start offers the backups whose lock nobody holds: runs that
// ended without saving.
//
// The record lives on the interface thread; a backup thread shares only the
// BackupGate, the slot lock and the window's wake with it. It wakes the window
// when it has finished, and the tick of that frame joins it, so the interface
// thread never waits for it and draws no frames while it runs.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/autosave/backup.hpp"
#include "vorlatine_app/autosave/backup_thread.hpp"
#include "vorlatine_app/shell/window_wake.hpp"
#include "vorlatine_core/session.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/os_file.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {

// Seconds of GUI time between two checks of the document.
inline constexpr double autosave_interval = 10.0;
// Slot names tried at start. A lock that keeps answering "would block" (as on
// some network file systems) must not hang the start.
inline constexpr std::uint32_t max_slot_attempts = 256;

inline constexpr std::string_view backup_directory_missing_text = "backup directory missing";
inline constexpr std::string_view not_an_earlier_backup_text = "not an earlier backup";
inline constexpr std::string_view invalid_backup_name_text = "invalid backup name";

// Nanoseconds since 1970-01-01 00:00 UTC; 0 for a clock before 1970.
std::uint64_t nanoseconds_since_1970(std::chrono::system_clock::time_point time);
// "session-{:020}-{}-{}": the start time, the process identifier and the
// attempt. The fixed width makes path order the order in which runs started.
std::string backup_slot_name(std::uint64_t started, std::uint32_t process_id, std::uint32_t attempt);
// The error of a run that found no free slot name.
std::string no_free_slot_text();

// The running backup thread and what it writes.
struct BackupWorker {
    BackupThread thread;
    std::shared_ptr<BackupOutcome> outcome;
    std::uint64_t change_counter = 0;  // of the snapshot it writes
    std::uint64_t generation = 0;      // it was started with
};

// A recovered backup: a new session over its document, to be installed as
// unsaved work. When the earlier file could not be deleted after its copy went
// into this run's slot, the work is recovered all the same and the deletion
// error ("path: text") is reported; at worst it is offered again later.
struct RecoveredBackup {
    Session session;
    std::optional<std::string> deletion_error;
};

// Why a backup was not recovered ("path: text"). Only a backup that cannot be
// read or parsed is unreadable; any other failure (the slot lock, writing this
// run's slot) leaves it as good as before, to be recovered again.
struct RecoveryFailure {
    std::string text;
    bool unreadable = false;
};

// Where tests step in. Production leaves them as they are.
struct AutosaveHooks {
    // Handed to every backup thread (BackupWrite::before_gate).
    std::function<void()> before_gate;
    // Deletes an earlier backup file when it is recovered or discarded.
    std::function<std::expected<void, IoError>(const std::filesystem::path&)> remove_earlier = remove_file;
};

struct Autosave {
    // The session's change counter whose document this run's backup holds;
    // absent at start, while the document is at its saved state and after
    // another document was installed.
    std::optional<std::uint64_t> backed_up;
    std::filesystem::path folder;
    // Empty when no free name was found: the run goes on without backups.
    std::string slot_name;
    std::filesystem::path backup_path;
    // At most one snapshot waits for the running backup thread; a newer one replaces it.
    std::optional<BackupSnapshot> waiting;
    // The last failure, shown as "Automatic backup failed: {}"; cleared when a
    // backup succeeds or there is nothing to back up.
    std::optional<std::string> last_error;
    std::shared_ptr<BackupGate> gate;
    // Locked while any holder keeps a reference (the record or a backup thread).
    std::shared_ptr<RecoverySlotLock> slot_lock;
    std::uint64_t generation = 0;
    std::optional<BackupWorker> worker;
    // GUI seconds between two checks, and the time of the next one.
    double interval = autosave_interval;
    double next_check = autosave_interval;
    // Woken by every backup thread at its end; none without a window, where the next check joins it.
    std::shared_ptr<WindowWake> wake;
    AutosaveHooks hooks;

    // Takes a slot named after the wall clock and this process. Never fails:
    // a lock that cannot be taken is reported through last_error.
    static Autosave create(std::filesystem::path folder);
    // As above with the start time and process identifier given, so that name
    // collisions can be arranged.
    static Autosave create(std::filesystem::path folder, std::chrono::system_clock::time_point started,
                           std::uint32_t process_id);

    Autosave(Autosave&& other) noexcept = default;
    Autosave& operator=(Autosave&& other) noexcept;
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;
    // Makes every write in flight stale, deletes the lock file when no backup
    // file remains, and releases the slot. The backup file itself stays: only
    // remove_backup deletes it. A running thread is not waited for.
    ~Autosave();

    // Checks every `seconds` of GUI time, the first time `seconds` after the start. The program keeps
    // autosave_interval; a test that runs the editor in real time need not wait that long.
    void set_interval(double seconds) {
        interval = seconds;
        next_check = seconds;
    }
    // Once a frame while the program is not quitting. `now` is the GUI clock
    // in seconds; `clean` is whether the document is at its saved state.
    // Returns the seconds until it wants to run again; none while a backup
    // thread runs that wakes the window, whose frame then makes a check that
    // fell due meanwhile.
    std::optional<double> tick(double now, const Session& session, bool clean);
    // Makes every backup in flight stale and drops the waiting snapshot. Once
    // it returns, no write that started before it can rename its file.
    void invalidate();
    // Starts the backup thread for the snapshot.
    std::expected<void, IoError> spawn_worker(BackupSnapshot snapshot);
    // The clean close and Quit: no backup of this run remains (an error of the
    // deletion is ignored).
    void remove_backup();
    // The program ends without another frame (its window or its display has
    // gone) while the session has unsaved changes: its document is written as
    // this run's backup now, on this thread, with the same atomic write as the
    // backup thread's, once a backup under way has finished; nothing is written
    // when the backup holds it already. The backup's path, or why it could not
    // be written. No tick may follow.
    std::expected<std::filesystem::path, std::string> back_up_now(const Session& session);

    // The backups of earlier runs that can be recovered now, in path order:
    // the last is the most recent.
    std::vector<std::filesystem::path> earlier_backups() const;
    std::expected<RecoveredBackup, RecoveryFailure> recover_backup(const std::filesystem::path& path);
    // Tries every path; the first error that is not a missing file.
    std::expected<void, IoError> discard_backups(const std::vector<std::filesystem::path>& paths) const;

private:
    Autosave() = default;
    // What the tick returns with the next check that many seconds away.
    std::optional<double> until_next_check(double seconds) const;
    // The slot lock, taken now when it could not be taken at start.
    std::expected<void, IoError> ensure_slot_lock();
    void shut_down() noexcept;
};

// The lock of an earlier backup's slot: only a backup of this recovery folder,
// not this run's own, and not one that a running instance owns (WouldBlock).
std::expected<RecoverySlotLock, IoError> check_backup_path(const Autosave& autosave, const std::filesystem::path& path);

}  // namespace vorlatine
