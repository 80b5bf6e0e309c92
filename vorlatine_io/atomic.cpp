/*
 * Builds each new file under a temporary name beside its target and swaps it in by rename.
 * create_temp_file resolves a link, claims an unused name, lets the writer fill the file, then
 * syncs and closes it. The PendingTempFile it returns owns the temporary name until a rename
 * succeeds or the value is dropped; an empty temp_path_ means there is nothing left to delete.
 * write_file_atomic runs the whole sequence and sweeps old leftovers once the rename has
 * succeeded.
 */
#include "vorlatine_io/atomic.hpp"

#include <fmt/format.h>

#include <bit>
#include <optional>
#include <utility>

#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/os_file.hpp"

namespace vorlatine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temp_prefix = ".vorlatine-";
constexpr std::string_view temp_suffix = ".tmp";

// Writing through a link replaces the file it points to and keeps the link.
fs::path resolve_link(const fs::path& target) {
    // symlink_status looks at the link itself instead of following it. A target that does not
    // exist yet is no link, so its path comes back unchanged.
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    // canonical needs an existing file; for a link that points to nothing it fails, and the path
    // is kept as given.
    fs::path resolved = fs::canonical(target, ec);
    return ec ? target : resolved;
}

fs::path folder_of(const fs::path& target) {
    // A bare name such as "a.txt" has an empty parent path, which cannot be opened or listed as a
    // folder.
    fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

std::string temp_file_name(std::uint32_t name_value, std::uint64_t attempt) {
    // Name value 0x1a2b with attempt 3 gives ".vorlatine-00001a2b-3.tmp". The stale sweep
    // recognises files by the same prefix and suffix, so the three must change together.
    return fmt::format("{}{:08x}-{}{}", temp_prefix, name_value, attempt, temp_suffix);
}

std::uint32_t temp_name_value(std::chrono::system_clock::time_point now, std::uint32_t process_id) {
    const auto since_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::uint32_t n = since_1970 < 0 ? 0 : static_cast<std::uint32_t>(since_1970);
    // Process ids are often small and would only disturb the low bits, where the clock moves
    // fastest; rotated, 0x00001234 becomes 0x12340000. A clash is still harmless, because
    // create_temp_file then tries the next attempt number.
    return n ^ std::rotl(process_id, 16);
}

PendingTempFile::PendingTempFile(PendingTempFile&& other) noexcept
    : temp_path_(std::move(other.temp_path_)), target_path_(std::move(other.target_path_)) {
    // A moved-from path has an unspecified value; left uncleared, the other value's destructor
    // could delete the file that this one now owns.
    other.temp_path_.clear();
}

PendingTempFile& PendingTempFile::operator=(PendingTempFile&& other) noexcept {
    if (this != &other) {
        // The file held so far would be orphaned if its path were overwritten first. The
        // self-check above keeps a self-assignment from deleting its own file.
        discard();
        temp_path_ = std::move(other.temp_path_);
        target_path_ = std::move(other.target_path_);
        other.temp_path_.clear();
    }
    return *this;
}

PendingTempFile::~PendingTempFile() { discard(); }

void PendingTempFile::discard() noexcept {
    if (temp_path_.empty()) return;
    (void)remove_file(temp_path_);
}

fs::path PendingTempFile::folder() const { return folder_of(target_path_); }

std::expected<void, IoError> PendingTempFile::replace_target() {
    // On failure temp_path_ is still set, so the temporary file goes when this value is dropped.
    if (auto renamed = rename_to_target(); !renamed) return renamed;
    // The target holds the new bytes now; a flush that cannot happen changes nothing about that.
    sync_folder(folder());
    return {};
}

std::expected<void, IoError> PendingTempFile::rename_to_target() {
    std::error_code ec;
    // An existing target is replaced. Both names are in one folder, so the rename does not have to
    // cross file systems.
    fs::rename(temp_path_, target_path_, ec);
    if (ec) return std::unexpected(IoError::from_system(ec));
    // The name is free now and another writer may take it: dropping this
    // value must not delete that writer's file.
    temp_path_.clear();
    return {};
}

ByteWriter whole_bytes_writer(std::span<const std::uint8_t> bytes) {
    return [bytes](const ByteSink& put) { return put(bytes); };
}

std::expected<PendingTempFile, IoError> create_temp_file(const fs::path& target, const ByteWriter& write) {
    return create_temp_file(target, write, temp_name_value(std::chrono::system_clock::now(), current_process_id()));
}

std::expected<PendingTempFile, IoError> create_temp_file(const fs::path& target, const ByteWriter& write,
                                                         std::uint32_t name_value) {
    // The link is resolved before the folder is chosen, so that the temporary file lands beside
    // the real file and not beside the link.
    const fs::path resolved = resolve_link(target);
    const fs::path folder = folder_of(resolved);
    for (std::uint32_t attempt = 0;; ++attempt) {
        const fs::path temp = folder / temp_file_name(name_value, attempt);
        auto created = create_new_file(temp);
        if (!created) {
            // Only a taken name is worth another try. Attempts run from 0 to 999; the last one
            // returns AlreadyExists to the caller, and other errors return at once.
            if (created.error().kind == IoError::AlreadyExists && attempt + 1 < max_temp_attempts) continue;
            return std::unexpected(created.error());
        }
        // Declared first so that it outlives the handle: the file is closed
        // before a failure deletes it.
        PendingTempFile pending(temp, resolved);
        OsFile file = std::move(*created);
        // After a failed write the file is lost whatever the writer makes of the error, and no later piece is written.
        std::optional<IoError> failed;
        const ByteSink put = [&](std::span<const std::uint8_t> piece) -> std::expected<void, IoError> {
            if (failed) return std::unexpected(*failed);
            auto ok = file.write_all(piece);
            if (!ok) failed = ok.error();
            return ok;
        };
        auto written = write(put);
        // The sink's error is checked first, so it wins over whatever the writer returned, success
        // included.
        if (failed) return std::unexpected(std::move(*failed));
        if (!written) return std::unexpected(std::move(written.error()));
        // The bytes must reach the device before the rename can expose them; otherwise a power
        // failure could leave the target's name on incomplete data.
        if (auto ok = file.sync(); !ok) return std::unexpected(ok.error());
        if (auto ok = file.close(); !ok) return std::unexpected(ok.error());
        return pending;
    }
}

std::expected<PendingTempFile, IoError> create_temp_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
    return create_temp_file(target, whole_bytes_writer(bytes));
}

std::expected<PendingTempFile, IoError> create_temp_file(const fs::path& target, std::span<const std::uint8_t> bytes,
                                                         std::uint32_t name_value) {
    return create_temp_file(target, whole_bytes_writer(bytes), name_value);
}

std::expected<void, IoError> write_file_atomic(const fs::path& target, std::span<const std::uint8_t> bytes) {
    // Both values are needed after the block, when the pending file no longer exists.
    fs::path folder;
    std::expected<void, IoError> replaced;
    {
        auto pending = create_temp_file(target, bytes);
        if (!pending) return std::unexpected(pending.error());
        folder = pending->folder();
        replaced = pending->replace_target();
    }  // dropping the pending file deletes the orphan of a failed rename
    if (!replaced) return replaced;
    remove_stale_temp_files(folder);
    return {};
}

void remove_stale_temp_files(const fs::path& folder) {
    remove_stale_temp_files(folder, fs::file_time_type::clock::now());
}

void remove_stale_temp_files(const fs::path& folder, fs::file_time_type now) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const std::string name = it->path().filename().string();
        if (!is_valid_utf8(name) || !name.starts_with(temp_prefix) || !name.ends_with(temp_suffix)) continue;
        std::error_code entry_error;
        const auto modified = it->last_write_time(entry_error);
        // A fresh file may belong to a writer that is still busy, so it stays, as does one aged
        // exactly 3600 seconds. A modification time in the future gives a negative age and is kept
        // too.
        if (entry_error || now - modified <= stale_temp_age) continue;
        (void)remove_file(it->path());
    }
}

}  // namespace vorlatine
