#include "vorlatine_app/autosave/backup.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/os_file.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

std::expected<bool, IoError> write_backup(const BackupWrite& write) {
    auto pending = create_recovery_temp(write.folder, write.slot_name, [&](const ByteSink& put) {
        std::string buffer;
        return write_project_in_pieces(
            write.document,
            [&](std::string_view piece) {
                return put(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
            },
            buffer);
    });
    if (!pending) return std::unexpected(pending.error());
    const std::filesystem::path folder = pending->folder();
    if (write.before_gate) write.before_gate();

    bool current = false;
    std::expected<void, IoError> renamed;
    {
        // Only the comparison and the rename happen under the gate: the
        // interface thread takes it too and must not wait for a disk flush.
        std::lock_guard lock(write.gate->mutex);
        current = write.gate->generation == write.generation;
        if (current) renamed = pending->rename_to_target();
    }
    if (!current) return false;                             // the pending file deletes the temporary file
    if (!renamed) return std::unexpected(renamed.error());  // likewise
    // The backup is in place once renamed; a folder that cannot be flushed changes nothing about that.
    sync_folder(folder);
    remove_stale_temp_files(folder);
    return true;
}

void BackupOutcome::finish(Result result) {
    {
        std::lock_guard lock(mutex_);
        result_.emplace(std::move(result));
        done_ = true;
    }
    finished_.notify_all();
}

bool BackupOutcome::finished() const {
    std::lock_guard lock(mutex_);
    return done_;
}

BackupOutcome::Result BackupOutcome::take() {
    std::lock_guard lock(mutex_);
    Result result = std::move(*result_);
    result_.reset();
    return result;
}

bool BackupOutcome::wait_until(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_until(lock, deadline, [&] { return done_; });
}

void BackupOutcome::wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_; });
}

void run_backup(BackupWrite write, BackupOutcome& outcome) {
    BackupOutcome::Result result;
    try {
        auto written = write_backup(write);
        if (written)
            result = *written;
        else
            result = std::unexpected(written.error().message());
    } catch (...) {
        result = std::unexpected(std::string(backup_panicked_text));
    }
    outcome.finish(std::move(result));
}

}  // namespace vorlatine
