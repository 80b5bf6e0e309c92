#pragma once
// Every file the program writes goes to a new temporary file beside its target,
// is flushed to the device, and then replaces the target in one rename, so a
// reader sees the old file or the whole new one, never a part.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

// Leftover temporary files older than this are removed.
inline constexpr std::chrono::seconds stale_temp_age{3600};
// A folder that refuses this many names in a row is broken; the save fails
// instead of trying forever.
inline constexpr std::uint32_t max_temp_attempts = 1000;

// ".vorlatine-" + 8 hex digits + "-" + attempt + ".tmp".
std::string temp_file_name(std::uint32_t name_value, std::uint64_t attempt);
// The low 32 bits of the nanoseconds since 1970 (0 before it), XOR the
// process id rotated left by 16: separates processes and instants.
std::uint32_t temp_name_value(std::chrono::system_clock::time_point now, std::uint32_t process_id);

// A written, flushed and closed temporary file that has not replaced its
// target yet. Dropping it deletes the temporary name (nothing after a rename).
class PendingTempFile {
public:
    PendingTempFile(std::filesystem::path temp_path, std::filesystem::path target_path)
        : temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}
    PendingTempFile(PendingTempFile&& other) noexcept;
    PendingTempFile& operator=(PendingTempFile&& other) noexcept;
    PendingTempFile(const PendingTempFile&) = delete;
    PendingTempFile& operator=(const PendingTempFile&) = delete;
    ~PendingTempFile();

    const std::filesystem::path& temp_path() const { return temp_path_; }
    // The file to replace, after a symbolic link was resolved.
    const std::filesystem::path& target_path() const { return target_path_; }
    // The folder both files sit in ("." for a bare file name).
    std::filesystem::path folder() const;

    // Renames the temporary file over the target, then flushes the folder so
    // that the rename itself survives a power failure. Only a failed rename is
    // an error: after it the target holds the new bytes.
    std::expected<void, IoError> replace_target();
    // The rename alone, for a caller that holds a lock around it and flushes
    // the folder (sync_folder) once the lock is released.
    std::expected<void, IoError> rename_to_target();

private:
    void discard() noexcept;

    std::filesystem::path temp_path_;
    std::filesystem::path target_path_;
};

// Takes each piece of a file's bytes as it is made; an error stops the writing.
using ByteSink = std::function<std::expected<void, IoError>(std::span<const std::uint8_t>)>;
// Makes a file's bytes and hands them to the sink piece by piece; returns the sink's error or one of its own.
using ByteWriter = std::function<std::expected<void, IoError>(const ByteSink&)>;
// The writer of bytes that are whole already, in one piece; the bytes must outlive it.
ByteWriter whole_bytes_writer(std::span<const std::uint8_t> bytes);

// A new temporary file beside the target (after a link), written with what the writer makes, flushed and closed.
// On any failure (of the writer or of a write, such as a full disk) the temporary file is deleted and the error
// returned.
std::expected<PendingTempFile, IoError> create_temp_file(const std::filesystem::path& target, const ByteWriter& write);
// As above with a given name value, so that name collisions can be arranged.
std::expected<PendingTempFile, IoError> create_temp_file(const std::filesystem::path& target, const ByteWriter& write,
                                                         std::uint32_t name_value);
std::expected<PendingTempFile, IoError> create_temp_file(const std::filesystem::path& target,
                                                         std::span<const std::uint8_t> bytes);
std::expected<PendingTempFile, IoError> create_temp_file(const std::filesystem::path& target,
                                                         std::span<const std::uint8_t> bytes, std::uint32_t name_value);

// create_temp_file, then replace the target; on success the folder's stale
// temporary files are swept. On failure the target is as it was.
std::expected<void, IoError> write_file_atomic(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes);
inline std::expected<void, IoError> write_file_atomic(const std::filesystem::path& target, std::string_view text) {
    return write_file_atomic(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Deletes the temporary files of this program in the folder that were last
// modified more than stale_temp_age ago; every failure is ignored.
void remove_stale_temp_files(const std::filesystem::path& folder);
// As above, measuring the age from `now`, so that ages can be tested exactly.
void remove_stale_temp_files(const std::filesystem::path& folder, std::filesystem::file_time_type now);

}  // namespace vorlatine
