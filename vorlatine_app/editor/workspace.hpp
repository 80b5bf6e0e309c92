#pragma once
// The state the main window layout keeps from frame to frame, one per editor.
#include <cstdint>

#include "vorlatine_app/animation_tab/animation_tab_state.hpp"
#include "vorlatine_app/canvas/canvas_view_state.hpp"
#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/color_column/color_column_state.hpp"
#include "vorlatine_app/dialogs/canvas_size_form.hpp"
#include "vorlatine_app/glyph_editor/glyph_editor_state.hpp"
#include "vorlatine_app/timeline/timeline_state.hpp"

namespace vorlatine {

enum class SidePanelTab : std::uint8_t { Typographer = 0, Animation = 1 };

inline constexpr float default_timeline_height = 210.0f;

struct Workspace {
    TimelineState timeline;
    SidePanelTab side_panel_tab = SidePanelTab::Typographer;
    ColorColumnState color_column;
    CanvasViewState canvas_view_state;
    GlyphAtlas glyph_atlas;  // the document font's glyphs, shared by the glyph palette and the brush preview
    AnimationTabState animation_preview;  // the Animation tab's picture of the current frame
    GlyphEditorState glyph_editor;
    CanvasSizeForm canvas_size_form;
    float timeline_height = default_timeline_height;  // points

    void stop_playback() { timeline.playback.playing = false; }

    // Another document takes over: playback and every interaction in progress
    // end; the tab and the view toggles stay.
    void reset_for_document() {
        timeline.playback = PlaybackClock{};
        timeline.playback_change_count = 0;
        timeline.layer_rename.reset();
        color_column.use_count.reset();
        color_column.edit_seen.reset();
        glyph_editor = GlyphEditorState{};
        canvas_size_form = CanvasSizeForm{};
    }
};

}  // namespace vorlatine
