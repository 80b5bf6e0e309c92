#include "vorlatine_io/project_watch.hpp"

#include "vorlatine_io/project.hpp"

namespace vorlatine {

std::expected<void, FormatError> ProjectFileWatch::check(std::string_view bytes, bool whole_file) {
    if (!start_checked_) {
        // The start is shorter than the longest line allowed, so no line is too long before the
        // start is whole: the line watch misses nothing by waiting for it.
        static_assert(project_start_bytes < max_line_bytes);
        const bool short_file = bytes.size() < project_start_bytes;
        if (short_file && !whole_file) return {};
        if (auto header = check_project_start(bytes.substr(0, project_start_bytes), short_file); !header) return header;
        start_checked_ = true;
    }
    return lines_.check(bytes);
}

}  // namespace vorlatine
