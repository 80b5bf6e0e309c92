/*
 * Draws the timeline panel anew each frame and turns its clicks into calls on the session. The
 * header row holds playback, frame stepping and the current frame's duration; rows of frame and
 * layer buttons and the grid follow. What must outlast a frame lies in TimelineState: the playback
 * clock, the two toggles and the open rename field. Controls that step through or edit frames and
 * layers stop playback before they act, so the clock does not go on moving the current frame under
 * the edit.
 */
#include "vorlatine_app/timeline/timeline.hpp"

#include <limits>
#include <optional>
#include <string>

#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

inline constexpr Vec2 timeline_item_spacing{6, 4};
inline constexpr Vec2 timeline_button_padding{7, 4};
inline constexpr float layer_name_field_width = 100;

// A gesture of another kind, such as one that is not grouped, counts as no open edit.
bool grouped_edit_open(const Session& session) { return session.gesture && session.gesture->is_grouped(); }

// The current frame's duration: one undo step per drag or typing session. A stored 0 shows as 1 and is written
// only when the person sets a value.
void show_duration_field(UiContext& ui, Session& session, TimelineState& state) {
    // The index is not checked here: the header calls this only while the current frame is below
    // the frame count.
    const std::size_t frame = session.current_frame;
    const std::uint32_t stored = session.document.frames[frame].duration_ms;
    std::uint32_t value = stored;
    align_text_to_frame();
    label(ui, "Duration");
    same_line();
    // Measured from a fixed sample, so the field keeps its width while the number changes.
    const float width = layout_text_size("0000000 ms").x + 2 * frame_padding().x;
    const DragFieldResponse response =
        drag_field(ui, "Duration", value, 1, std::numeric_limits<std::uint32_t>::max(), 0.25f, " ms", width);
    // The session is settled before the grouped gesture opens, and the edits that follow until the
    // field is left gather in it as one undo step. A group already open is kept rather than
    // started again.
    if (response.activated && !grouped_edit_open(session)) {
        session.settle_for_timeline_edit();
        session.begin_gesture(Gesture::Grouped{});
    }
    if (response.changed) {
        state.playback.stop();
        // Setting the value already stored stops playback but records no edit. A stored 0 differs
        // from a set 1, so that 1 is written.
        if (value != stored) {
            // A change that arrives with no grouped gesture open has to settle the session itself
            // before its edit.
            if (!grouped_edit_open(session)) session.settle_for_timeline_edit();
            session.apply_edit(SetFrameDuration{frame, value});
        }
    }
    // The gesture may have ended in the meantime, so the step is closed only if a grouped one is
    // still open.
    if (response.deactivated && grouped_edit_open(session)) {
        session.gesture.reset();
        session.close_open_step();
    }
}

// A name the session refuses keeps the field open with its text, beside the message that says why.
void apply_layer_name(Session& session, TimelineState& state) {
    state.playback.stop();
    // If the layer index is out of range, nothing is renamed and the field just closes.
    if (session.current_layer < session.document.layers.size()) {
        // A copy of the whole layer is edited, so its other properties go back unchanged. When the
        // session refuses it, the return skips the reset below and the typed text survives.
        Layer edited = session.document.layers[session.current_layer];
        edited.name = state.layer_rename->name;
        if (!session.set_layer_properties(edited)) return;
    }
    state.layer_rename.reset();
}

// Needs state.layer_rename to be set. The text field edits the name held there in place, so the
// length check below judges what was typed this very frame. Focus is asked for only in the frame
// that opened the field; asking each frame would keep pulling it back.
void show_rename_field(UiContext& ui, Session& session, TimelineState& state, bool opened_now) {
    same_line();
    const TextFieldResponse field =
        text_field(ui, "Layer name", state.layer_rename->name, layer_name_field_width,
                   {.take_focus = opened_now, .select_on_focus = true, .color = std::nullopt});
    // Said as soon as the name grows too long, so that nobody learns it only once the name is gone.
    const std::optional<std::string> too_long = name_length_error(state.layer_rename->name);
    same_line();
    const bool apply = button(ui, "Apply name", !too_long);
    if (too_long) {
        same_line();
        colored_label(ui, *too_long, colors::error);
    }
    // Submitting from the text field bypasses the disabled button, so the length is tested again.
    // This comes last because applying may clear state.layer_rename, which the lines above read.
    if (apply || (field.submitted && !too_long)) apply_layer_name(session, state);
}

}  // namespace

// An open rename belongs to one layer and one state of the document. Opened on layer 2 at change
// count 41, it is dropped with its text once another layer is current or the count reaches 42.
// This is checked before anything is drawn, so no row shows a stale field.
void show_timeline_panel(UiContext& ui, Session& session, TimelineState& state) {
    if (const auto& rename = state.layer_rename;
        rename && (rename->layer != session.current_layer || rename->change_count != session.change_counter))
        state.layer_rename.reset();
    // The named object lives to the end of the function, so the spacing covers all the rows below.
    const SpacingScope spacing(timeline_item_spacing, timeline_button_padding);
    show_timeline_header(ui, session, state);
    show_frame_buttons(ui, session, state);
    show_layer_buttons(ui, session, state);
    show_timeline_grid(ui, session, state);
}

void show_timeline_header(UiContext& ui, Session& session, TimelineState& state) {
    align_text_to_frame();
    strong_label(ui, "Timeline");
    same_line();
    if (button(ui, state.playback.playing ? "Pause" : "Play")) {
        if (state.playback.playing) {
            state.playback.stop();
        } else {
            // start also brings playback_change_count up to date after settling; otherwise the
            // next tick could take an earlier change for a new one and stop at once.
            state.playback.start(session, state.playback_change_count, ui.time(), ui.frame());
        }
    }
    const std::size_t count = session.document.frames.size();
    same_line();
    if (button(ui, "Previous frame")) {
        state.playback.stop();
        // Adding count before subtracting 1 keeps the unsigned sum from wrapping below zero: with
        // 5 frames, frame 0 gives (0 + 5 - 1) % 5 = 4 and frame 3 gives 2. The inner remainder
        // brings an index past the end into range first.
        if (count > 0) switch_to_frame(session, (session.current_frame % count + count - 1) % count);
    }
    same_line();
    if (button(ui, "Next frame")) {
        state.playback.stop();
        // Wraps the other way: with 5 frames, frame 4 gives 5 % 5 = 0. With a single frame the
        // result is 0, and switch_to_frame does nothing if that is already current.
        if (count > 0) switch_to_frame(session, (session.current_frame % count + 1) % count);
    }
    same_line();
    checkbox(ui, "Loop playback", state.loop_playback);
    same_line();
    checkbox(ui, "Onion skin", state.onion_skin);
    if (session.current_frame < count) {
        same_line();
        show_duration_field(ui, session, state);
    }
}

void show_frame_buttons(UiContext& ui, Session& session, TimelineState& state) {
    const std::size_t current = session.current_frame;
    if (button(ui, "Add frame")) {
        state.playback.stop();
        session.insert_frame(false);
    }
    same_line();
    if (button(ui, "Duplicate frame")) {
        state.playback.stop();
        session.insert_frame(true);
    }
    same_line();
    if (button(ui, "Delete frame", session.can_delete_frame())) {
        state.playback.stop();
        session.delete_frame();
    }
    same_line();
    // The test for 0 must come first: current - 1 is unsigned and would wrap to the largest index.
    // Moving right needs no such test, as can_move_frame judges the upper end.
    if (button(ui, "Move frame left", current > 0 && session.can_move_frame(current - 1))) {
        state.playback.stop();
        session.move_frame(current - 1);
    }
    same_line();
    if (button(ui, "Move frame right", session.can_move_frame(current + 1))) {
        state.playback.stop();
        session.move_frame(current + 1);
    }
}

// Adding, deleting or moving a layer also drops an open rename, since its stored index may then
// mean another layer. The field is drawn after these buttons, so it disappears in the same frame
// as the click.
void show_layer_buttons(UiContext& ui, Session& session, TimelineState& state) {
    const std::size_t count = session.document.layers.size();
    const std::size_t current = session.current_layer;
    if (button(ui, "Add layer")) {
        state.playback.stop();
        session.add_layer();
        state.layer_rename.reset();
    }
    same_line();
    if (button(ui, "Delete layer", session.can_delete_layer())) {
        state.playback.stop();
        session.delete_layer();
        state.layer_rename.reset();
    }
    same_line();
    // Up means a higher index in the layer list, down a lower one.
    if (button(ui, "Layer up", session.can_move_layer(current + 1))) {
        state.playback.stop();
        session.move_current_layer(current + 1);
        state.layer_rename.reset();
    }
    same_line();
    if (button(ui, "Layer down", current > 0 && session.can_move_layer(current - 1))) {
        state.playback.stop();
        session.move_current_layer(current - 1);
        state.layer_rename.reset();
    }
    same_line();
    bool opened_now = false;
    if (button(ui, "Rename layer") && session.current_layer < count) {
        // Records the layer and change count that the panel compares each frame, and starts from
        // the layer's present name. A second click while the field is open therefore discards what
        // was typed.
        state.layer_rename = LayerRename{session.current_layer, session.change_counter,
                                         session.document.layers[session.current_layer].name};
        opened_now = true;
    }
    if (state.layer_rename) show_rename_field(ui, session, state, opened_now);
}

}  // namespace vorlatine
