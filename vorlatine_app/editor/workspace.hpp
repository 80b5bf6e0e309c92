#pragma once
// The state the main window layout keeps from frame to frame, one per editor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlatine_app/animation_tab/animation_tab_state.hpp"
#include "vorlatine_app/canvas/canvas_view_state.hpp"
#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/dialogs/canvas_size_form.hpp"
#include "vorlatine_app/glyph_editor/glyph_editor_state.hpp"
#include "vorlatine_app/timeline/timeline_state.hpp"
#include "vorlatine_core/color_target.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {

// The palette entry under a shared-swatch edit and how many cells use it.
struct SwatchUseCount {
    std::uint32_t index = 0;
    std::uint64_t cells = 0;
};

// The colour column's picker, hex text and swatch state.
struct ColorColumnState {
    std::optional<SwatchUseCount> use_count;  // counted once per edit, for the entry under edit only
    std::string hex_text;                     // six lowercase digits when synced, else as typed
    std::optional<std::uint32_t> edit_seen;   // the entry under edit as the previous frame saw it
    std::optional<Rgb> synced_color;          // what the HSV triple and the hex text last came from or made
    float hue = 0;                            // 0..1, wrapped when converted
    float saturation = 0;
    float value = 0;
    ColorTarget target = ColorTarget::GlyphColor;
    bool hex_invalid = false;  // the last hex text did not parse
    // The palette swatch the first press of the latest click hit, none when it hit none.
    std::optional<std::uint32_t> first_pressed_swatch;
};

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
