// Paths as messages show them, choosing where a file goes, and reading a whole file.
#include "vorlatine_app/files/files.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/excerpt.hpp"

namespace vorlatine {

namespace {

// An entry that cannot be looked at counts as there: better one question too many.
bool path_taken(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string display_path(const std::filesystem::path& path) {
    return excerpt(to_utf8_lossy(path.native()), max_quoted_path_bytes);
}

bool has_file_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot != 0;
}

std::optional<std::filesystem::path> choose_save_path(const SaveDialog& ask, std::string name,
                                                      std::string_view extension) {
    for (;;) {
        std::optional<std::filesystem::path> chosen = ask(name);
        if (!chosen || has_file_extension(*chosen)) return chosen;
        std::filesystem::path completed = *chosen;
        completed += ".";
        completed += extension;
        if (!path_taken(completed)) return completed;
        // The dialog's overwrite question was about the name typed; asking
        // again on the completed name makes its question cover this file.
        name = to_utf8_lossy(chosen->filename().native());
    }
}

namespace {

// Asks for transparent huge pages under a large buffer about to be filled. With 4 KiB pages a read of tens of
// MiB spends most of its time faulting them in, and every later pass over the text most of its time on TLB
// misses; a hint the system may ignore.
void advise_huge_pages(char* data, std::size_t size) {
    constexpr std::size_t worth_it = std::size_t(8) << 20;
    if (size < worth_it) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), stated_size_(other.stated_size_) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        stated_size_ = other.stated_size_;
    }
    return *this;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, IoError> ReadableFile::read_onto(std::string& bytes, std::size_t count) {
    constexpr std::size_t chunk = 1 << 16;
    const std::size_t start = bytes.size();
    while (bytes.size() - start < count) {
        const std::size_t old_size = bytes.size();
        const std::size_t remaining = count - (old_size - start);
        // Grown by doubling: a file larger than it said it was costs few copies.
        if (bytes.capacity() == old_size) {
            bytes.reserve(old_size + std::min(std::max(old_size, chunk), remaining));
            advise_huge_pages(bytes.data() + old_size, bytes.capacity() - old_size);
        }
        const std::size_t ask = std::min(bytes.capacity() - old_size, remaining);
        int error = 0;
        bytes.resize_and_overwrite(old_size + ask, [&](char* data, std::size_t) {
            const ssize_t got = ::read(fd_, data + old_size, ask);
            if (got < 0) error = errno;
            return old_size + static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        });
        if (error == EINTR) continue;
        if (error != 0) return std::unexpected(IoError::from_errno(error));
        if (bytes.size() == old_size) break;
    }
    return bytes.size() - start;
}

std::expected<ReadableFile, IoError> open_regular_file(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    struct stat status {};
    const int stat_error = ::fstat(fd, &status) == 0 ? 0 : errno;
    ReadableFile file(fd, static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0)));
    if (stat_error != 0) return std::unexpected(IoError::from_errno(stat_error));
    // A folder keeps the system's own word for it.
    if (S_ISDIR(status.st_mode)) return std::unexpected(IoError::from_errno(EISDIR));
    if (!S_ISREG(status.st_mode)) return std::unexpected(IoError::invalid_input(std::string(not_a_regular_file)));
    return file;
}

std::expected<std::string, IoError> read_regular_file(const std::filesystem::path& path, std::uint64_t limit) {
    auto file = open_regular_file(path);
    if (!file) return std::unexpected(std::move(file.error()));
    const std::uint64_t wanted = limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
    // The stated size is only a hint for the buffer: the read goes on to the
    // end or to the limit whatever the file grew or shrank to.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min(file->stated_size() + 1, wanted)));
    advise_huge_pages(bytes.data(), bytes.capacity());
    auto read = file->read_onto(
        bytes, static_cast<std::size_t>(std::min<std::uint64_t>(wanted, std::numeric_limits<std::size_t>::max())));
    if (!read) return std::unexpected(std::move(read.error()));
    return bytes;
}

std::expected<std::string, IoError> read_whole_file(const std::filesystem::path& path) {
    return read_regular_file(path, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace vorlatine
