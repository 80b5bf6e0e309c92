#pragma once
// A project file's bytes watched as they are read, so that a file that is no
// project is refused before the rest of it is read, with the message the reader
// would give; every road that reads a project file watches it alike, so the
// same file gives the same message whichever road it came by.
#include <cstddef>
#include <expected>
#include <string_view>

#include "vorlatine_io/text.hpp"

namespace vorlatine {

// What is read first and checked to begin a project before the rest is read.
inline constexpr std::size_t project_start_bytes = 4096;

class ProjectFileWatch {
public:
    // The bytes read so far, each call the bytes of the previous one and more,
    // and whether they are the whole file. The first project_start_bytes (all
    // of a shorter file, once it is whole) are checked by check_project_start,
    // then every line by a LineLengthWatch, which refuses an overlong one.
    std::expected<void, FormatError> check(std::string_view bytes, bool whole_file);

private:
    bool start_checked_ = false;
    LineLengthWatch lines_;
};

}  // namespace vorlatine
