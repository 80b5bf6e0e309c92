#pragma once
// Sessions of a small blank document with frames of given durations and a number of layers, for the timeline and
// the playback clock.
#include <fmt/format.h>
#include <cstdint>

#include <vector>

#include "vorlatine_core/session.hpp"

namespace vorlatine::testing {

inline Document timeline_document(const std::vector<std::uint32_t>& durations, std::size_t layers = 1) {
    Document document = *Document::create(4, 3, *Font::create(8, 8));
    document.layers.clear();
    document.frames.clear();
    document.cels.clear();
    for (std::size_t layer = 0; layer < layers; ++layer)
        document.layers.push_back(Layer{fmt::format("Layer {}", layer + 1), true, false});
    for (const std::uint32_t duration : durations) {
        document.frames.push_back(Frame{duration});
        for (std::size_t layer = 0; layer < layers; ++layer) document.cels.push_back(Grid::create(4, 3));
    }
    return document;
}

inline Session timeline_session(const std::vector<std::uint32_t>& durations, std::size_t layers = 1) {
    return Session::create(timeline_document(durations, layers));
}

}  // namespace vorlatine::testing
