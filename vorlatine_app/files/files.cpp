// Paths as messages show them, choosing where a file goes, and reading a whole file.
#include "vorlatine_app/files/files.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

// An entry that cannot be looked at counts as there: better one question too many.
bool path_taken(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string display_path(const std::filesystem::path& path) { return to_utf8_lossy(path.native()); }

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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::expected<std::string, IoError> read_whole_file(const std::filesystem::path& path) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::unexpected(IoError::from_errno(errno));
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got == sizeof buffer) continue;
        // A folder opens but fails its first read.
        if (std::ferror(file.get())) return std::unexpected(IoError::from_errno(errno));
        return bytes;
    }
}

}  // namespace vorlatine
