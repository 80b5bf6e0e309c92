#pragma once
// The operating-system file calls that std::filesystem does not offer: create
// a file new, write it whole, flush it to the device, lock it, flush a folder.
// Only os_file_posix.cpp knows the system; another system needs another source.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

// An open file handle, closed when dropped.
class OsFile {
public:
    OsFile() = default;
    explicit OsFile(std::intptr_t handle) : handle_(handle) {}
    OsFile(OsFile&& other) noexcept : handle_(other.handle_) { other.handle_ = invalid; }
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    ~OsFile();

    bool is_open() const { return handle_ != invalid; }

    // Repeats interrupted and partial writes; a write that accepts no byte is WriteZero.
    std::expected<void, IoError> write_all(std::span<const std::uint8_t> bytes);
    // Flushes the file's buffers to the storage device.
    std::expected<void, IoError> sync();
    // An exclusive lock over the whole file that fails at once (WouldBlock)
    // while any other handle holds it, in this process or another.
    std::expected<void, IoError> try_lock_exclusive();
    std::expected<void, IoError> close();

private:
    static constexpr std::intptr_t invalid = -1;
    std::intptr_t handle_ = invalid;
};

// A new file for reading and writing; AlreadyExists when the name is taken.
std::expected<OsFile, IoError> create_new_file(const std::filesystem::path& path);
// Opens or creates a lock file keeping its content; child programs never inherit it.
std::expected<OsFile, IoError> open_lock_file(const std::filesystem::path& path);
// Deletes a file (never a folder); NotFound when it is already gone.
std::expected<void, IoError> remove_file(const std::filesystem::path& path);
// Makes the entries of a folder (a rename into it) durable where it can: a
// folder that cannot be opened (write-only for this user) or flushed (some
// file systems) is left to the system's own write-back.
void sync_folder(const std::filesystem::path& folder);
std::uint32_t current_process_id();

// Hands the memory pages that lie wholly inside the bytes back to the system, for bytes of the program's own memory
// that are never read again: they stop counting as the program's memory (and would read as zeros). Returns how
// many of the bytes lie before the end of the last page handed back, so that a caller discarding a buffer piece by
// piece starts its next piece there and loses no page between two pieces.
std::size_t discard_pages(const void* bytes, std::size_t size);

}  // namespace vorlatine
