/*
 * Implements the file calls with POSIX descriptors, which OsFile owns and closes. Files are opened
 * through open_file, and a failed call's errno is turned into an IoError at once, before another
 * call can overwrite it.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorlatine_io/os_file.hpp"

namespace vorlatine {

namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// Retries when a signal interrupts the open. O_CLOEXEC is set in the same call, leaving no moment
// in which a program started by another thread could inherit the descriptor; the umask narrows
// mode 0666.
std::expected<OsFile, IoError> open_file(const std::filesystem::path& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    return OsFile(fd);
}

}  // namespace

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    // Without this test a self-move would close the handle it is meant to keep.
    if (this != &other) {
        (void)close();
        handle_ = other.handle_;
        other.handle_ = invalid;
    }
    return *this;
}

// A destructor cannot report an error, so a caller that cares about one must call close itself
// first.
OsFile::~OsFile() { (void)close(); }

std::expected<void, IoError> OsFile::write_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_of(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno));
        }
        if (n == 0) return std::unexpected(IoError::write_zero());
        // Drops what was accepted: if 4096 of 10000 bytes went out, the next round offers 5904.
        // After a failure the earlier part stays in the file.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::expected<void, IoError> OsFile::sync() {
    if (::fsync(fd_of(handle_)) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

std::expected<void, IoError> OsFile::try_lock_exclusive() {
    // flock locks belong to the open file description, so a second handle in
    // this same process conflicts too; fcntl locks would let it through.
    int result;
    do {
        result = ::flock(fd_of(handle_), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

std::expected<void, IoError> OsFile::close() {
    if (handle_ == invalid) return {};
    const int fd = fd_of(handle_);
    // Cleared before the system call, so a later close or the destructor cannot close a number the
    // system has since given to another file.
    handle_ = invalid;
    // Linux releases the descriptor even when close reports an error; never retry.
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
    return {};
}

std::expected<OsFile, IoError> create_new_file(const std::filesystem::path& path) {
    // O_EXCL makes the existence check and the creation one atomic step, so of two racing callers
    // just one succeeds.
    return open_file(path, O_RDWR | O_CREAT | O_EXCL);
}

std::expected<OsFile, IoError> open_lock_file(const std::filesystem::path& path) {
    // O_TRUNC is left out, which is what keeps the content.
    return open_file(path, O_RDWR | O_CREAT);
}

std::expected<void, IoError> remove_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

void sync_folder(const std::filesystem::path& folder) {
    auto dir = open_file(folder, O_RDONLY | O_DIRECTORY);
    if (!dir) return;
    (void)dir->sync();
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::size_t discard_pages(const void* bytes, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    // Rounds the start up and the end down to page borders, so bytes sharing a page with other
    // data stay untouched. With 4096-byte pages, start 5000 and size 10000 give first 8192 and end
    // 12288, and the result is 7288, which includes the 3192 bytes skipped at the front.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + size) / page * page;
    if (end <= first) return 0;
    // Private anonymous memory: the pages go back at once and come back zeroed only if touched again.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    return end - start;
}

}  // namespace vorlatine
#endif
