/*
 * Turns each request on the current frame or layer into one op that holds whatever the change
 * needs, such as new cels or adjusted tags. Possible refusals are tested first, so a refused
 * request leaves a gesture in progress alone. Then the edit settles that activity, hands the op to
 * apply_edit, and moves or clamps the current position to fit the new document.
 */
#include <fmt/format.h>

#include "vorlatine_core/document/frame_tags.hpp"
#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

namespace {

// Blank cels at the present canvas size: a new frame needs one per layer, a new layer one per
// frame.
std::vector<Grid> empty_cels(const Document& document, std::size_t count) {
    std::vector<Grid> cels;
    cels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) cels.push_back(Grid::create(document.width, document.height));
    return cels;
}

}  // namespace

void Session::insert_frame(bool duplicate) {
    // The current frame may be out of range; there is nothing to copy or insert after then.
    if (current_frame >= document.frames.size()) return;
    settle_for_timeline_edit();
    const std::size_t n = current_frame + 1;
    std::vector<Grid> cels;
    if (duplicate) {
        // Shared, not copied: each grid is copied on its first write.
        for (std::size_t layer = 0; layer < document.layers.size(); ++layer)
            cels.push_back(*document.cel(layer, current_frame));
    } else {
        cels = empty_cels(document, document.layers.size());
    }
    // The new frame takes the current frame's duration. With current_frame 2 it goes in at index
    // 3, and the tags are adjusted for that same index.
    apply_edit(FrameChange{n, true, document.frames[current_frame].duration_ms, std::move(cels),
                           tags_after_frame_insert(document.tags, n)});
    current_frame = n;
}

bool Session::can_move_frame(std::size_t to) const {
    const std::size_t frames = document.frames.size();
    return current_frame < frames && to < frames && to != current_frame;
}

bool Session::can_move_layer(std::size_t to) const {
    const std::size_t layers = document.layers.size();
    return current_layer < layers && to < layers && to != current_layer;
}

void Session::move_frame(std::size_t to) {
    if (!can_move_frame(to)) return;
    settle_for_timeline_edit();
    const std::size_t from = current_frame;
    // The adjusted tags travel inside the op, so order and tags change in one step.
    apply_edit(ReorderFrame{from, to, tags_after_frame_move(document.tags, from, to)});
    current_frame = to;
}

bool Session::can_delete_frame() const { return document.frames.size() > 1; }

void Session::delete_frame() {
    if (!can_delete_frame()) return;
    settle_for_timeline_edit();
    const std::size_t f = current_frame;
    apply_edit(FrameChange{f, false, 0, {}, tags_after_frame_delete(document.tags, f)});
    // Deleting the last of 4 frames leaves current_frame at 3, which the clamp lowers to 2. After
    // deleting an earlier frame the index stays and names the frame that followed.
    clamp_current_position();
}

void Session::add_layer() {
    settle_for_timeline_edit();
    Layer layer{fmt::format("Layer {}", document.layers.size() + 1), true, false};
    apply_edit(LayerChange{current_layer + 1, std::move(layer), empty_cels(document, document.frames.size())});
    current_layer += 1;
}

bool Session::can_delete_layer() const {
    return document.layers.size() > 1 && current_layer < document.layers.size() && !current_layer_locked();
}

void Session::delete_layer() {
    if (!can_delete_layer()) return;
    settle_for_timeline_edit();
    // No layer and no cels in the op means removal; add_layer fills in both.
    apply_edit(LayerChange{current_layer, std::nullopt, {}});
    clamp_current_position();
}

void Session::move_current_layer(std::size_t to) {
    if (!can_move_layer(to)) return;
    settle_for_timeline_edit();
    apply_edit(ReorderLayer{current_layer, to});
    current_layer = to;
}

std::expected<void, std::string> Session::set_layer_properties(const Layer& layer) {
    if (current_layer >= document.layers.size()) broken_invariant("the current layer exists");
    if (auto too_long = name_length_error(layer.name)) return std::unexpected(std::move(*too_long));
    const Layer& current = document.layers[current_layer];
    // Equal properties succeed before settling, so they end no gesture and add no undo step.
    if (current.name == layer.name && current.visible == layer.visible && current.locked == layer.locked) return {};
    settle_for_timeline_edit();
    apply_edit(SetLayer{current_layer, layer.name, layer.visible, layer.locked});
    return {};
}

}  // namespace vorlatine
