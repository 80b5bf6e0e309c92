#pragma once
// What the timeline keeps between frames: the playback clock and the change counter its ticks saw, the layer
// name being edited, and the loop and onion-skin toggles.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/timeline/playback_clock.hpp"

namespace vorlatine {

// The layer name being edited in the timeline.
struct LayerRename {
    std::size_t layer = 0;
    std::uint64_t change_count = 0;  // the session's change counter when the rename began
    std::string name;
};

struct TimelineState {
    PlaybackClock playback;
    std::uint64_t playback_change_count = 0;  // the change counter seen by the last playback tick
    std::optional<LayerRename> layer_rename;
    bool onion_skin = false;
    bool loop_playback = true;
};

}  // namespace vorlatine
