/*
 * Carries edits from the tools to the document and its history, and keeps the editing state
 * consistent with both. An op is applied through the glyph index, its inverse is recorded in the
 * open history step, and its region is added to the view slots. Gestures may hold a step open
 * across many ops, while other edits get a step of their own. Undo and redo first settle whatever
 * is in progress, then step the history and move the current layer and frame to where the step
 * happened.
 */
#include "vorlatine_core/session.hpp"

#include <algorithm>

#include "vorlatine_core/invariant.hpp"

namespace vorlatine {

namespace {

constexpr Rgb white{255, 255, 255};

// Empty only for a font without glyphs, so callers must cope with having no brush glyph.
std::optional<GlyphId> default_brush_glyph(const Font& font) {
    if (const Glyph* hash = font.glyph_for_character(U'#')) return hash->id;
    if (!font.glyphs.empty()) return font.glyphs.front().id;
    return std::nullopt;
}

// Where the newest step of a queue happened: its own location, else the last
// duration or cell change among its ops.
StepLocation location_of(const std::deque<HistoryStep>& steps) {
    if (steps.empty()) return StepLocation::nowhere();
    const HistoryStep& step = steps.back();
    if (step.location.kind != StepLocation::Kind::Nowhere) return step.location;
    for (auto op = step.ops.rbegin(); op != step.ops.rend(); ++op) {
        if (const auto* d = std::get_if<SetFrameDuration>(&*op)) return StepLocation::in_frame(d->frame);
        if (const auto* c = std::get_if<SetCells>(&*op)) return StepLocation::layer_frame(c->layer, c->frame);
    }
    return StepLocation::nowhere();
}

ColorId nearest_color(const Palette& palette, Rgb color) {
    const auto distance = [color](Rgb other) {
        const auto d = [](std::uint8_t a, std::uint8_t b) { return (int(a) - int(b)) * (int(a) - int(b)); };
        return d(color.r, other.r) + d(color.g, other.g) + d(color.b, other.b);
    };
    ColorId best = 0;
    // Squared distance per channel: for (250, 250, 250), white is 75 away and (240, 250, 250) is
    // 100, so white wins. The strict comparison keeps the lowest index on a tie.
    for (std::size_t i = 1; i < nameable_colors(palette); ++i)
        if (distance(palette[i]) < distance(palette[best])) best = static_cast<ColorId>(i);
    return best;
}

}  // namespace

Session Session::create(Document document) {
    Session s;
    s.document = std::move(document);
    Palette& palette = s.document.palette;
    if (palette.empty()) palette.push_back(white);
    // The palette has at least one entry by now, so the fallback to the last one is a valid index.
    s.glyph_color = palette_index(palette, white).value_or(static_cast<ColorId>(palette.size() - 1));
    s.brush_glyph = default_brush_glyph(*s.document.font);
    s.region_slots = {ChangedRegion::all()};
    // Read now, while the document opens, so that the first glyph edit finds it ready.
    s.glyph_index_.refresh(s.document);
    return s;
}

// ---- Gestures and settling ----

void Session::begin_gesture(Gesture next) {
    // The old gesture must close its step before the new one opens another, or the ops of both
    // would share a step.
    end_gesture();
    if (next.owns_open_step()) history.open_empty_step();
    gesture = std::move(next);
}

void Session::end_gesture() {
    if (!gesture) return;
    // Read before the reset, because afterwards there is no gesture left to ask.
    const bool owned = gesture->owns_open_step();
    gesture.reset();
    if (owned) close_open_step();
}

// Puts back the selection saved in the drag. The gesture is dropped directly rather than through
// end_gesture, so no history step is closed here.
bool Session::abandon_selection_drag() {
    if (!gesture || !gesture->is_selection_drag()) return false;
    selection = gesture->pointer()->saved_selection;
    gesture.reset();
    return true;
}

void Session::end_glyph_stroke() {
    if (gesture && gesture->glyph_stroke()) end_gesture();
}

// Tells whether something was ended or discarded. A grouped gesture is left running and gives
// false, and discarding floating content returns before an ordinary pointer gesture would be
// ended.
bool Session::finish_interaction() {
    const bool discarded = cancel_floating();
    if (abandon_selection_drag()) return true;
    if (discarded) return true;
    if (!gesture || gesture->is_grouped()) return false;
    end_gesture();
    return true;
}

void Session::set_left_tool(Tool tool) {
    end_glyph_stroke();
    // Choosing the tool already in hand keeps floating content and a selection drag; the text
    // cursor and erase hint go either way.
    if (tool != left_tool) {
        cancel_floating();
        abandon_selection_drag();
    }
    text_cursor.reset();
    erase_hint.reset();
    left_tool = tool;
}

bool Session::begin_palette_edit(std::uint32_t index) {
    end_glyph_stroke();
    // One edit is pending at a time: the previous one is committed before this entry's colour is
    // saved as the one to go back to.
    commit_palette_edit();
    if (index >= document.palette.size()) return false;
    palette_edit = PaletteEdit{index, document.palette[index]};
    return true;
}

void Session::commit_palette_edit() {
    if (!palette_edit) return;
    const PaletteEdit edit = *palette_edit;
    palette_edit.reset();
    if (edit.index >= document.palette.size()) return;
    // The picker wrote the entry directly; put the saved colour back so the
    // op records the change (and nothing when the colour came back to it).
    const Rgb edited = std::exchange(document.palette[edit.index], edit.saved);
    apply_edit(SetPaletteEntry{edit.index, edited});
}

// Gives the index of an equal colour if there is one. A new colour is appended directly, not as an
// op, so no history step is recorded and only the counters show the change.
ColorId Session::find_or_add_color(Rgb color) {
    end_glyph_stroke();
    Palette& palette = document.palette;
    if (const auto index = palette_index(palette, color)) return *index;
    // A palette that cells can name no further gets no more colours: the
    // nearest one it has stands in.
    if (palette.size() >= max_palette_size) return nearest_color(palette, color);
    palette.push_back(color);
    ++change_counter;
    ++palette_append_counter;
    return static_cast<ColorId>(palette.size() - 1);
}

void Session::end_grouped_or_glyph_stroke() {
    if (gesture && !gesture->pointer()) end_gesture();
}

void Session::settle_for_timeline_edit() {
    end_grouped_or_glyph_stroke();
    commit_palette_edit();
    cancel_floating();
    abandon_selection_drag();
    // finish_interaction returns early after discarding floating content or a selection drag. With
    // both dealt with above, this call gets through to ending a remaining pointer gesture.
    finish_interaction();
    text_cursor.reset();
    selection.reset();
}

void Session::ensure_brush_glyph() {
    if (brush_glyph && !document.font->contains_glyph(*brush_glyph)) brush_glyph = default_brush_glyph(*document.font);
}

// ---- Recording changes ----

void Session::close_open_step() { history.close_open_step(); }

// Leaves the view slots and change_counter alone; the caller has to pass on the returned region,
// which record_and_mark does by itself.
std::expected<ChangedRegion, OpError> Session::apply_and_record(Op op) {
    return record_applied(glyph_index_.apply(document, std::move(op)));
}

std::expected<ChangedRegion, OpError> Session::record_applied(std::expected<AppliedOp, OpError> applied) {
    if (!applied) return std::unexpected(applied.error());
    // An op without effect records nothing, so it leaves no empty inverse to undo.
    if (!applied->changed) return ChangedRegion::empty();
    history.record(std::move(applied->inverse));
    return applied->region;
}

bool Session::record_and_mark(Op op) { return mark_recorded(glyph_index_.apply(document, std::move(op))); }

// False only for a refused op; one that changed nothing gives true. The revision is compared so
// that change_counter rises only when an inverse was really recorded.
bool Session::mark_recorded(std::expected<AppliedOp, OpError> applied) {
    const std::uint64_t before = history.revision;
    auto region = record_applied(std::move(applied));
    if (!region) return false;
    if (history.revision != before) ++change_counter;
    add_region(*region);
    return true;
}

void Session::apply_ops(std::vector<Op> ops, std::size_t layer, std::size_t frame) {
    if (history.open_step) history.open_step->location = StepLocation::layer_frame(layer, frame);
    // The results are not looked at, so a refused op does not stop the ones after it.
    for (Op& op : ops) record_and_mark(std::move(op));
}

void Session::apply_edit(Op op) {
    // A duration drag in the timeline collects every change into its own step.
    if ((gesture && gesture->is_grouped() && std::holds_alternative<SetFrameDuration>(op)) || grouping) {
        record_and_mark(std::move(op));
        return;
    }
    record_as_one_step([&] { record_and_mark(std::move(op)); });
}

// Splits a running gesture's step around a separate edit: what the gesture did so far is closed
// off, the edit gets its own step, and end_one_step opens a fresh one for the rest. The returned
// flag must be handed to end_one_step.
bool Session::begin_one_step() {
    end_glyph_stroke();
    bool reopen = false;
    if (gesture && gesture->owns_open_step()) {
        close_open_step();
        reopen = true;
    }
    history.open_empty_step();
    return reopen;
}

void Session::end_one_step(bool reopen) {
    close_open_step();
    if (reopen) history.open_empty_step();
}

// ---- Undo and redo ----

bool Session::can_undo() const {
    // Floating content and an uncommitted colour count too, as undo discards the first and
    // commits, then undoes, the second.
    return floating.has_value() || palette_edit_changed() || !history.undo_steps.empty() ||
           (history.open_step && !history.open_step->ops.empty());
}

bool Session::can_redo() const { return !history.redo_steps.empty() && !palette_edit_changed(); }

void Session::undo() { step_history(false); }

void Session::redo() {
    // A colour the picker changed but nobody committed would be lost under the
    // redone step, so redo waits until the edit is committed or cancelled.
    if (palette_edit_changed()) return;
    step_history(true);
}

void Session::step_history(bool forward) {
    end_grouped_or_glyph_stroke();
    const bool discarded = cancel_floating();
    // Undo or redo during a selection drag or with floating content only cancels that; no history
    // step is taken.
    if (abandon_selection_drag()) return;
    if (discarded) return;
    finish_interaction();
    // Must come before the queues are read: a pending colour change becomes the newest step, and
    // so the one that undo takes back.
    commit_palette_edit();

    // Looked up beforehand, while the step is still the newest of its queue.
    const StepLocation location = location_of(forward ? history.redo_steps : history.undo_steps);
    const std::uint32_t width = document.width;
    const std::uint32_t height = document.height;
    const std::uint64_t revision = history.revision;
    const ChangedRegion region =
        forward ? history.redo_step(document, glyph_index_) : history.undo_step(document, glyph_index_);
    if (history.revision != revision) ++change_counter;
    add_region(region);
    if (document.width != width || document.height != height) {
        selection.reset();
        text_cursor.reset();
    }
    // The step may have removed the current layer or frame, or the brush's glyph, so these are put
    // right before the position is compared with the step's location.
    clamp_current_position();
    ensure_brush_glyph();
    go_to_step_location(location);
}

void Session::go_to_step_location(StepLocation location) {
    if (location.kind == StepLocation::Kind::Nowhere) return;
    // Indexes the document does not have are ignored. A duration step names only a frame, so it
    // leaves the current layer as it is.
    if (location.kind == StepLocation::Kind::LayerFrame && location.layer < document.layers.size() &&
        location.layer != current_layer) {
        settle_for_timeline_edit();
        erase_hint.reset();
        current_layer = location.layer;
    }
    if (location.frame < document.frames.size() && location.frame != current_frame) {
        settle_for_timeline_edit();
        erase_hint.reset();
        current_frame = location.frame;
        add_region(ChangedRegion::all());
    }
}

bool Session::clamp_current_position() {
    // Relies on the document having at least one layer and one frame. With current_layer 3 and two
    // layers left, the result is 1.
    const std::size_t layer = std::min(current_layer, document.layers.size() - 1);
    const std::size_t frame = std::min(current_frame, document.frames.size() - 1);
    if (layer == current_layer && frame == current_frame) return false;
    current_layer = layer;
    current_frame = frame;
    selection.reset();
    text_cursor.reset();
    add_region(ChangedRegion::all());
    return true;
}

bool Session::current_layer_locked() const {
    if (current_layer >= document.layers.size()) broken_invariant("the current layer exists");
    return document.layers[current_layer].locked;
}

}  // namespace vorlatine
