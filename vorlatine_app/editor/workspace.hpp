#pragma once
// The state the main window layout keeps from frame to frame, one per editor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/canvas/view_state.hpp"
#include "vorlatine_app/dialogs/canvas_size_form.hpp"

namespace vorlatine {

// Animation playback, driven by the interface clock.
struct PlaybackClock {
    bool playing = false;
    double started_at = 0.0;  // input time, seconds, when Play was pressed
    double offset_ms = 0.0;   // animation time at which the frame current at Play begins
};

// The layer name being edited in the timeline.
struct LayerRename {
    std::size_t layer = 0;
    std::uint64_t change_count = 0;  // the session's change counter when the rename began
    std::string name;
};

enum class SidePanelTab : std::uint8_t { Typographer = 0, Animation = 1 };

inline constexpr float default_timeline_height = 210.0f;

struct Workspace {
    PlaybackClock playback;
    std::optional<LayerRename> layer_rename;
    std::uint64_t playback_change_count = 0;  // the change counter seen by the last playback tick
    SidePanelTab side_panel_tab = SidePanelTab::Typographer;
    bool onion_skin = false;
    bool loop_playback = true;
    CanvasViewState canvas_view_state;
    CanvasTexture animation_preview;  // the Animation tab's picture of the current frame
    GlyphAtlas glyph_atlas;           // the document font's glyphs for the glyph palette
    CanvasSizeForm canvas_size_form;
    float timeline_height = default_timeline_height;  // points

    void stop_playback() { playback.playing = false; }

    // Another document takes over: playback and every interaction in progress
    // end; the tab and the view toggles stay.
    void reset_for_document() {
        playback = PlaybackClock{};
        playback_change_count = 0;
        layer_rename.reset();
        canvas_size_form = CanvasSizeForm{};
    }
};

}  // namespace vorlatine
