/*
 * Builds the timeline panel: a header with playback, frame stepping and the current frame's
 * duration, then the frame buttons, the layer buttons and the grid. The frame and layer edits made
 * here stop playback before they change the session. The parts refer to state kept in the
 * workspace, so playback, the toggles and an open rename last from one frame to the next. A rename
 * belongs to one layer at one change count and is dropped when either no longer matches.
 */
#include "vorlatine_app/window/timeline.hpp"

#include <limits>

#include "vorlatine_app/ui/drag_field.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/text_field.hpp"
#include "vorlatine_app/ui/widgets.hpp"

namespace vorlatine {

namespace {

inline constexpr Vec2 timeline_item_spacing{6, 4};
inline constexpr Vec2 timeline_button_padding{7, 4};
inline constexpr float layer_name_field_width = 100;

// False both without a gesture and during one of another kind.
bool grouped_edit_open(const Session& session) { return session.gesture && session.gesture->is_grouped(); }

// The current frame's duration: one undo step per drag or typing session. A stored 0 shows as 1 and is written
// only when the person sets a value.
void show_duration_field(UiContext& ui, Session& session, const TimelineParts& parts) {
    // The index must name an existing frame; show_timeline_header checks that before the call.
    const std::size_t frame = session.current_frame;
    const std::uint32_t stored = session.document.frames[frame].duration_ms;
    std::uint32_t value = stored;
    align_text_to_frame();
    label(ui, "Duration");
    same_line();
    // Measured on a fixed text, so the field keeps its width while the digits change.
    const float width = text_size("0000000 ms").x + 2 * frame_padding().x;
    const DragFieldResponse response =
        drag_field(ui, "Duration", value, 1, std::numeric_limits<std::uint32_t>::max(), 0.25f, " ms", width);
    // The group opens as soon as the field is activated, before the first change, so that the
    // edits up to its release can share one step. Other unfinished work is settled first, and a
    // group that is already open is left as it is.
    if (response.activated && !grouped_edit_open(session)) {
        session.settle_for_timeline_edit();
        session.begin_gesture(Gesture::Grouped{});
    }
    if (response.changed) {
        parts.playback.stop();
        if (value != stored) {
            // A change may arrive without an open group; the session then has to be settled here,
            // right before the edit.
            if (!grouped_edit_open(session)) session.settle_for_timeline_edit();
            session.apply_edit(SetFrameDuration{frame, value});
        }
    }
    // The gesture is dropped and then the step it filled is closed, so that a later edit does not
    // join it.
    if (response.deactivated && grouped_edit_open(session)) {
        session.gesture.reset();
        session.close_open_step();
    }
}

void apply_layer_name(Session& session, const TimelineParts& parts) {
    parts.playback.stop();
    // The layer is copied, renamed and handed back whole, so its other properties stay as they
    // are. With an index out of range nothing is written, but the rename still closes.
    if (session.current_layer < session.document.layers.size()) {
        Layer edited = session.document.layers[session.current_layer];
        edited.name = parts.layer_rename->name;
        session.set_layer_properties(edited);
    }
    parts.layer_rename.reset();
}

void show_rename_field(UiContext& ui, Session& session, const TimelineParts& parts, bool opened_now) {
    same_line();
    // Focus is asked for only in the frame that opened the field; asking each frame would pull it
    // back from other widgets.
    const TextFieldResponse field =
        text_field(ui, "Layer name", parts.layer_rename->name, layer_name_field_width,
                   {.take_focus = opened_now, .select_on_focus = true, .color = std::nullopt});
    same_line();
    // Called on its own line so that the button is drawn in each frame; placed after
    // `field.submitted ||` it would be skipped when the text is submitted.
    const bool apply = button(ui, "Apply name");
    if (apply || field.submitted) apply_layer_name(session, parts);
}

}  // namespace

TimelineParts timeline_parts(Workspace& workspace) {
    return {workspace.playback, workspace.playback_change_count, workspace.layer_rename, workspace.loop_playback,
            workspace.onion_skin};
}

void show_timeline_panel(UiContext& ui, Session& session, const TimelineParts& parts) {
    // The change count is compared as well as the layer, since after an edit the same index may
    // stand for another layer. This runs before the rows are built, so an outdated rename is not
    // drawn again.
    if (const auto& rename = parts.layer_rename;
        rename && (rename->layer != session.current_layer || rename->change_count != session.change_counter))
        parts.layer_rename.reset();
    const SpacingScope spacing(timeline_item_spacing, timeline_button_padding);
    show_timeline_header(ui, session, parts);
    show_frame_buttons(ui, session, parts);
    show_layer_buttons(ui, session, parts);
    show_timeline_grid(ui, session, parts);
}

void show_timeline_header(UiContext& ui, Session& session, const TimelineParts& parts) {
    align_text_to_frame();
    strong_label(ui, "Timeline");
    same_line();
    if (button(ui, parts.playback.playing ? "Pause" : "Play")) {
        if (parts.playback.playing) {
            parts.playback.stop();
        } else {
            parts.playback.start(session, parts.playback_change_count, ui.time(), ui.frame());
        }
    }
    const std::size_t count = session.document.frames.size();
    same_line();
    if (button(ui, "Previous frame")) {
        parts.playback.stop();
        // The index is first brought into range, and count is added before 1 is taken off because
        // the unsigned value cannot go below zero. With 4 frames, frame 0 gives (0 + 4 - 1) % 4 =
        // 3, the last one.
        if (count > 0) switch_to_frame(session, (session.current_frame % count + count - 1) % count);
    }
    same_line();
    if (button(ui, "Next frame")) {
        parts.playback.stop();
        // Wraps the other way: from frame 3 of 4, (3 + 1) % 4 gives 0. The test for count keeps
        // the remainder from dividing by zero.
        if (count > 0) switch_to_frame(session, (session.current_frame % count + 1) % count);
    }
    same_line();
    checkbox(ui, "Loop playback", parts.loop_playback);
    same_line();
    checkbox(ui, "Onion skin", parts.onion_skin);
    if (session.current_frame < count) {
        same_line();
        show_duration_field(ui, session, parts);
    }
}

void show_frame_buttons(UiContext& ui, Session& session, const TimelineParts& parts) {
    const std::size_t current = session.current_frame;
    if (button(ui, "Add frame")) {
        parts.playback.stop();
        session.insert_frame(false);
    }
    same_line();
    if (button(ui, "Duplicate frame")) {
        parts.playback.stop();
        session.insert_frame(true);
    }
    same_line();
    if (button(ui, "Delete frame", session.can_delete_frame())) {
        parts.playback.stop();
        session.delete_frame();
    }
    same_line();
    // The test for 0 has to come first: at frame 0, current - 1 would wrap round to a huge index.
    if (button(ui, "Move frame left", current > 0 && session.can_move_frame(current - 1))) {
        parts.playback.stop();
        session.move_frame(current - 1);
    }
    same_line();
    if (button(ui, "Move frame right", session.can_move_frame(current + 1))) {
        parts.playback.stop();
        session.move_frame(current + 1);
    }
}

void show_layer_buttons(UiContext& ui, Session& session, const TimelineParts& parts) {
    const std::size_t count = session.document.layers.size();
    const std::size_t current = session.current_layer;
    if (button(ui, "Add layer")) {
        parts.playback.stop();
        session.add_layer();
        // Dropped at once, as are the renames after the other layer edits here: the field is drawn
        // further down in this same call, before show_timeline_panel gets to compare the change
        // count again.
        parts.layer_rename.reset();
    }
    same_line();
    if (button(ui, "Delete layer", session.can_delete_layer())) {
        parts.playback.stop();
        session.delete_layer();
        parts.layer_rename.reset();
    }
    same_line();
    // Up is a higher layer index and down a lower one.
    if (button(ui, "Layer up", session.can_move_layer(current + 1))) {
        parts.playback.stop();
        session.move_current_layer(current + 1);
        parts.layer_rename.reset();
    }
    same_line();
    if (button(ui, "Layer down", current > 0 && session.can_move_layer(current - 1))) {
        parts.playback.stop();
        session.move_current_layer(current - 1);
        parts.layer_rename.reset();
    }
    same_line();
    bool opened_now = false;
    if (button(ui, "Rename layer") && session.current_layer < count) {
        // Records the layer and change count that show_timeline_panel checks in later frames, with
        // a copy of the present name as the text to edit. Typing alters that copy; the layer keeps
        // its name until it is applied.
        parts.layer_rename = LayerRename{session.current_layer, session.change_counter,
                                         session.document.layers[session.current_layer].name};
        opened_now = true;
    }
    if (parts.layer_rename) show_rename_field(ui, session, parts, opened_now);
}

}  // namespace vorlatine
