#include "vorlatine_app/autosave/backup.hpp"

#include <span>
#include <utility>

#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/os_file.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {

std::expected<bool, IoError> write_backup(BackupWrite&& write) {
    write_project(write.document, write.text);
    const std::string& text = write.text;
    auto pending = create_recovery_temp(
        write.folder, write.slot_name,
        whole_bytes_writer(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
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

void BackupOutcome::finish(Result result, std::string text) {
    {
        std::lock_guard lock(mutex_);
        result_.emplace(std::move(result));
        text_ = std::move(text);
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

std::string BackupOutcome::take_text() {
    std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
}

bool BackupOutcome::wait_until(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_until(lock, deadline, [&] { return done_; });
}

void run_backup(BackupWrite write, BackupOutcome& outcome) {
    BackupOutcome::Result result;
    try {
        auto written = write_backup(std::move(write));
        if (written)
            result = *written;
        else
            result = std::unexpected(written.error().message());
    } catch (...) {
        result = std::unexpected(std::string(backup_panicked_text));
    }
    // write_backup leaves the text in the write, moved from or not.
    outcome.finish(std::move(result), std::move(write.text));
}

}  // namespace vorlatine
