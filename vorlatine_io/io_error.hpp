#pragma once
// The error of a file operation: the operating system's own, or one of the
// program's few sentences (a bad name, a write that accepted nothing).
#include <string>
#include <system_error>
#include <utility>

namespace vorlatine {

struct IoError {
    enum Kind { Other, NotFound, AlreadyExists, WouldBlock, InvalidInput, WriteZero };
    Kind kind = Other;
    std::error_code code = {};  // the system's error; empty for the program's own
    std::string text = {};      // the program's own sentence; empty for a system error

    static IoError from_system(std::error_code code);
    static IoError from_errno(int error_number);
    static IoError invalid_input(std::string text) { return {InvalidInput, {}, std::move(text)}; }
    static IoError write_zero() { return {WriteZero, {}, "failed to write whole buffer"}; }

    // Callers show it after the path: "{}: {}".
    std::string message() const;
    std::string debug() const;
};

}  // namespace vorlatine
