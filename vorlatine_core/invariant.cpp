/*
 * Holds one process-wide handler, swapped atomically, and ends the program when an invariant
 * breaks.
 */
#include "vorlatine_core/invariant.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vorlatine {

namespace {
std::atomic<InvariantHandler> handler{nullptr};
}

InvariantHandler set_invariant_handler(InvariantHandler next) { return handler.exchange(next); }

void broken_invariant(std::string_view what, const std::source_location& where) {
    // Without a handler the report goes to stderr. The abort below follows in both cases, even if
    // the handler returns.
    if (auto h = handler.load()) {
        h(what, where);
    } else {
        std::fprintf(stderr, "%s:%u:%u: %.*s\n", where.file_name(), static_cast<unsigned>(where.line()),
                     static_cast<unsigned>(where.column()), static_cast<int>(what.size()), what.data());
    }
    std::abort();
}

}  // namespace vorlatine
