#pragma once
// Recovery slots: a backup project file and its lock file in the recovery
// folder. The running instance that owns a slot holds an exclusive lock on the
// lock file for as long as it runs; the lock ends with the process.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/os_file.hpp"

namespace vorlatine {

inline constexpr std::string_view bad_recovery_name_message = "recovery names use letters, digits, `-` and `_`";

// The open, locked handle of a slot's lock file; dropping it releases the lock.
// The lock file itself stays until remove_recovery_lock.
class RecoverySlotLock {
public:
    explicit RecoverySlotLock(OsFile file) : file_(std::move(file)) {}

private:
    OsFile file_;
};

// folder / (name + ".vorlatine"); InvalidInput unless the name is non-empty
// and only A-Z, a-z, 0-9, '-' and '_'.
std::expected<std::filesystem::path, IoError> recovery_slot_path(const std::filesystem::path& folder,
                                                                 std::string_view name);
// WouldBlock while any other handle holds the slot, in this process or another.
std::expected<RecoverySlotLock, IoError> lock_recovery_slot(const std::filesystem::path& folder, std::string_view name);
// Replaces the slot file atomically, creating the folder when needed.
std::expected<void, IoError> write_recovery_slot(const std::filesystem::path& folder, std::string_view name,
                                                 std::span<const std::uint8_t> bytes);
// The slot file's temporary file, written piece by piece with what the writer makes (create_temp_file), for a
// caller that renames it only while it still may.
std::expected<PendingTempFile, IoError> create_recovery_temp(const std::filesystem::path& folder, std::string_view name,
                                                             const ByteWriter& write);
// A missing slot file is success.
std::expected<void, IoError> remove_recovery_slot(const std::filesystem::path& folder, std::string_view name);
// Deletes the lock file only once the slot file is gone: while the backup
// exists its lock file marks it.
std::expected<void, IoError> remove_recovery_lock(const std::filesystem::path& folder, std::string_view name);
// Deletes the lock files that mark no backup and that no handle holds: those of
// runs that ended before their first backup. Nothing is reported; a file that
// cannot be deleted is left for a later start.
void remove_unheld_recovery_locks(const std::filesystem::path& folder);
// The folder's slot files (regular files named *.vorlatine), sorted; empty
// when the folder cannot be listed.
std::vector<std::filesystem::path> list_recovery_files(const std::filesystem::path& folder);

}  // namespace vorlatine
