/*
 * Keeps a backup file and a lock file for each slot name in one folder. The functions that take a
 * name build its path through recovery_slot_path first, so a bad name is refused before the disk
 * is touched. Locking and writing then create the folder, while the removals treat a file already
 * gone as success. A slot's lock file can be deleted only after its backup, so removal goes slot
 * first, then lock. The two folder scans report no errors and work with what they could list.
 */
#include "vorlatine_io/recovery.hpp"

#include <algorithm>
#include <string>

namespace vorlatine {

namespace fs = std::filesystem;

namespace {

// With no dot or path separator allowed, a name stays a single path component, and the extension
// lock_path_of replaces is the one recovery_slot_path added.
bool is_slot_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Slot `run-1.vorlatine` gives `run-1.lock` beside it; the path is taken by value, so the caller's
// slot path stays as it was.
fs::path lock_path_of(fs::path slot) { return slot.replace_extension("lock"); }

// An empty folder is the current one, which exists.
std::expected<void, IoError> create_folder(const fs::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, so only the error code
    // tells a failure.
    if (ec) return std::unexpected(IoError::from_system(ec));
    return {};
}

// Deleting what is already gone is no error.
std::expected<void, IoError> remove_if_present(const fs::path& path) {
    auto removed = remove_file(path);
    if (!removed && removed.error().kind != IoError::NotFound) return removed;
    return {};
}

}  // namespace

std::expected<fs::path, IoError> recovery_slot_path(const fs::path& folder, std::string_view name) {
    // all_of is true for an empty range, so the empty name needs its own test.
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_slot_name_char))
        return std::unexpected(IoError::invalid_input(std::string(bad_recovery_name_message)));
    return folder / (std::string(name) + ".vorlatine");
}

std::expected<RecoverySlotLock, IoError> lock_recovery_slot(const fs::path& folder, std::string_view name) {
    auto slot = recovery_slot_path(folder, name);
    if (!slot) return std::unexpected(slot.error());
    if (auto ok = create_folder(folder); !ok) return std::unexpected(ok.error());
    auto file = open_lock_file(lock_path_of(*slot));
    if (!file) return std::unexpected(file.error());
    if (auto locked = file->try_lock_exclusive(); !locked) return std::unexpected(locked.error());
    // The lock belongs to the open handle, so the handle moves into the result and lives as long
    // as the caller keeps it.
    return RecoverySlotLock(std::move(*file));
}

std::expected<PendingTempFile, IoError> create_recovery_temp(const fs::path& folder, std::string_view name,
                                                             const ByteWriter& write) {
    auto slot = recovery_slot_path(folder, name);
    if (!slot) return std::unexpected(slot.error());
    if (auto ok = create_folder(folder); !ok) return std::unexpected(ok.error());
    return create_temp_file(*slot, write);
}

std::expected<void, IoError> write_recovery_slot(const fs::path& folder, std::string_view name,
                                                 std::span<const std::uint8_t> bytes) {
    // Declared outside the block so that the result outlives the pending file, which is destroyed
    // before the folder is swept for stale temporary files.
    std::expected<void, IoError> replaced;
    {
        auto pending = create_recovery_temp(folder, name, whole_bytes_writer(bytes));
        if (!pending) return std::unexpected(pending.error());
        replaced = pending->replace_target();
    }
    if (replaced) remove_stale_temp_files(folder);
    return replaced;
}

std::expected<void, IoError> remove_recovery_slot(const fs::path& folder, std::string_view name) {
    auto slot = recovery_slot_path(folder, name);
    if (!slot) return std::unexpected(slot.error());
    return remove_if_present(*slot);
}

std::expected<void, IoError> remove_recovery_lock(const fs::path& folder, std::string_view name) {
    auto slot = recovery_slot_path(folder, name);
    if (!slot) return std::unexpected(slot.error());
    std::error_code ec;
    // Success does not mean that the lock file is gone: while the slot file exists, the call
    // returns without an error and deletes nothing.
    if (fs::exists(fs::status(*slot, ec))) return {};
    return remove_if_present(lock_path_of(*slot));
}

void remove_unheld_recovery_locks(const fs::path& folder) {
    // The names are gathered before anything is deleted, since it is unspecified whether a
    // directory iterator sees changes made during the walk.
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& path = it->path();
        std::error_code status_error;
        // symlink_status does not follow links, so a link named `.lock` is no regular file here
        // and is passed over.
        if (path.extension() != ".lock" || !fs::is_regular_file(it->symlink_status(status_error)) || status_error)
            continue;
        names.push_back(path.stem().string());
    }
    for (const std::string& name : names) {
        // Held while the file goes, so that no run that holds it loses its lock file; a name that is no slot name
        // is refused here.
        auto lock = lock_recovery_slot(folder, name);
        // The backup is looked for while the lock is held, so a lock file that marks one stays.
        if (lock) (void)remove_recovery_lock(folder, name);
    }
}

std::vector<fs::path> list_recovery_files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path name = it->path().filename();
        if (name == ".." || name.extension() != ".vorlatine") continue;
        std::error_code status_error;
        // Unlike the lock scan, status follows links, so a link to a regular file is listed.
        if (!fs::is_regular_file(it->status(status_error)) || status_error) continue;
        found.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same list for the same files.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace vorlatine
