/*
 * Sorts system error codes into the few kinds callers distinguish and renders errors as text for
 * users or for diagnosis.
 */
#include "vorlatine_io/io_error.hpp"

#include <fmt/format.h>

namespace vorlatine {

IoError IoError::from_system(std::error_code code) {
    Kind kind = Other;
    // Comparing with std::errc goes through the category's mapping to portable conditions, which
    // is why from_errno must attach the system category.
    if (code == std::errc::no_such_file_or_directory)
        kind = NotFound;
    else if (code == std::errc::file_exists)
        kind = AlreadyExists;
    else if (code == std::errc::operation_would_block || code == std::errc::resource_unavailable_try_again)
        kind = WouldBlock;
    return {kind, code, {}};
}

IoError IoError::from_errno(int error_number) {
    return from_system(std::error_code(error_number, std::system_category()));
}

std::string IoError::message() const { return text.empty() ? code.message() : text; }

std::string IoError::debug() const {
    // Indexed by Kind, so the order must match the enum.
    static constexpr const char* names[] = {"Other",      "NotFound",     "AlreadyExists",
                                            "WouldBlock", "InvalidInput", "WriteZero"};
    return fmt::format("IoError {{ kind: {}, code: {}, message: \"{}\" }}", names[kind], code.value(), message());
}

}  // namespace vorlatine
