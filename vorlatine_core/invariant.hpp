#pragma once
// Broken internal invariants stop the program through the failure report. The
// core cannot show that report itself, so the shell installs a handler.
#include <source_location>
#include <string_view>

namespace vorlatine {

using InvariantHandler = void (*)(std::string_view what, const std::source_location& where);

// Installs the handler called before the process aborts; returns the previous one.
InvariantHandler set_invariant_handler(InvariantHandler handler);

[[noreturn]] void broken_invariant(std::string_view what,
                                   const std::source_location& where = std::source_location::current());

}  // namespace vorlatine
