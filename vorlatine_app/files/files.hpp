#pragma once
// File names and extensions, choosing where to save, and reading a whole
// file. The editor's own operations (save, open, export) are members of
// Editor (editor/editor.hpp).
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vorlatine_io/io_error.hpp"

namespace vorlatine {

inline constexpr std::string_view project_extension = "vorlatine";
inline constexpr std::string_view project_refusal = "refusing to overwrite a project";
inline constexpr std::string_view font_extension = "vorlafont";
inline constexpr std::string_view font_over_project_refusal = "Refusing to overwrite a project with a font.";

// The path as messages show it: invalid UTF-8 replaced, and a path longer than
// max_quoted_path_bytes cut (see excerpt).
std::string display_path(const std::filesystem::path& path);

// Whether the file name has an extension: anything after its last dot, even
// nothing; a name whose only dot comes first has none.
bool has_file_extension(const std::filesystem::path& path);

// A save dialog given the proposed name (without extension).
using SaveDialog = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

// Asks for a file to save; a name chosen without an extension gets this one.
// When the completed name already exists the dialog asks again with it, so
// that its overwrite question covers the file that is replaced. None when cancelled.
std::optional<std::filesystem::path> choose_save_path(const SaveDialog& ask, std::string name,
                                                      std::string_view extension);

// A file open for reading, closed when this goes.
class ReadableFile {
public:
    ReadableFile() = default;
    explicit ReadableFile(int fd, std::uint64_t stated_size) : fd_(fd), stated_size_(stated_size) {}
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ~ReadableFile();

    // The size the system gave when the file was opened: only a hint, as the
    // file may grow or shrink while it is read.
    std::uint64_t stated_size() const { return stated_size_; }
    // Appends up to count bytes read from where the last read stopped; the
    // number appended, fewer than asked only at the end of the file.
    std::expected<std::size_t, IoError> read_onto(std::string& bytes, std::size_t count);

private:
    int fd_ = -1;
    std::uint64_t stated_size_ = 0;
};

// Opens a regular file for reading. A folder is refused as the system says
// ("Is a directory"); anything else (a FIFO, a device) with "not a regular
// file", without waiting for a writer.
std::expected<ReadableFile, IoError> open_regular_file(const std::filesystem::path& path);

// Reads a regular file to its end. A folder is refused as the system says
// ("Is a directory"); anything else (a FIFO, a device) with "not a regular
// file", without waiting for a writer.
std::expected<std::string, IoError> read_whole_file(const std::filesystem::path& path);
// As read_whole_file, but stops after limit + 1 bytes, so that a caller can
// tell a file over the limit without reading all of it.
std::expected<std::string, IoError> read_regular_file(const std::filesystem::path& path, std::uint64_t limit);
inline constexpr std::string_view not_a_regular_file = "not a regular file";

}  // namespace vorlatine
