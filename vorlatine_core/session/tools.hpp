#pragma once
// What the pointer tools share with text entry, selection, paste and glyph
// strokes: the pointer range, saturating steps and the erase hint. The tool
// operations themselves are members of Session (session.hpp).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "vorlatine_core/session.hpp"

namespace vorlatine {

// Pointer coordinates are clamped to this range before any arithmetic, so
// lines and segments stay bounded.
inline constexpr std::int32_t pointer_limit = 4096;

constexpr std::int32_t clamp_pointer(std::int32_t v) { return std::clamp(v, -pointer_limit, pointer_limit); }

constexpr std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Remembers the state of an erase that can erase nothing because Writes is
// colour only, so the status bar can tell why; clears it otherwise.
void record_erase_hint(Session& session);

}  // namespace vorlatine
