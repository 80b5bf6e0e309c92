/*
 * Applies insertions, removals and moves of frames and layers to a document, keeping the flat cel
 * list in step with both. Once its checks pass, each function edits the document and returns the
 * op that undoes the edit, along with the changed region. Cels, layers and tags are moved rather
 * than copied, so what a removal takes out lives on in its inverse.
 */
#include "vorlatine_core/document/timeline.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vorlatine {

namespace {

bool tags_fit(const std::vector<Tag>& tags, std::size_t frame_count) {
    return std::all_of(tags.begin(), tags.end(), [&](const Tag& t) { return t.fits(frame_count); });
}

AppliedOp structural(Op inverse) { return AppliedOp{std::move(inverse), ChangedRegion::all(), true}; }

// Moves the element at `from` to `to`, shifting the ones between by one.
template <class It>
void move_element(It begin, std::size_t from, std::size_t to, std::size_t width) {
    // A rotation by one block does the move: a b c d with from 0 and to 2 becomes b c a d. The
    // width is the number of elements in a block, so a frame's cels travel together when it is the
    // layer count.
    if (from < to)
        std::rotate(begin + from * width, begin + (from + 1) * width, begin + (to + 1) * width);
    else if (to < from)
        std::rotate(begin + to * width, begin + from * width, begin + (from + 1) * width);
}

}  // namespace

std::expected<AppliedOp, OpError> apply_frame_change(Document& doc, FrameChange op) {
    const std::size_t n = doc.frames.size();
    const std::size_t layers = doc.layers.size();
    // The last frame cannot be removed. This test also has to come before the tag check, where n -
    // 1 would wrap for n = 0.
    if (!op.insert && n <= 1) return refuse(OpError::IndexOutOfRange);
    // The tags in the op describe the timeline after the change, so they are held against the new
    // frame count.
    if (!tags_fit(op.tags, op.insert ? n + 1 : n - 1)) return refuse(OpError::OutsideBounds);
    if (op.insert) {
        if (op.index > n) return refuse(OpError::IndexOutOfRange);
        if (auto ok = doc.check_cels(op.cels, layers); !ok) return std::unexpected(ok.error());
    } else if (op.index >= n || !op.cels.empty()) {
        return refuse(OpError::IndexOutOfRange);
    }

    // Taking doc.tags leaves the document without its tags until op.tags replaces them at the end,
    // so no refusal may follow this line. The duration of 0 is filled in by either branch below.
    FrameChange inverse{op.index, !op.insert, 0, {}, std::move(doc.tags)};
    // The first cel of frame op.index: with 3 layers, frame 2 starts at 6. For an insertion at n
    // it is the end of the list. Changing doc.cels invalidates it, so each branch uses it before
    // or in that change.
    const auto at = doc.cels.begin() + static_cast<std::ptrdiff_t>(op.index * layers);
    if (op.insert) {
        doc.frames.insert(doc.frames.begin() + static_cast<std::ptrdiff_t>(op.index), Frame{op.duration_ms});
        doc.cels.insert(at, std::make_move_iterator(op.cels.begin()), std::make_move_iterator(op.cels.end()));
        inverse.duration_ms = op.duration_ms;
    } else {
        inverse.duration_ms = doc.frames[op.index].duration_ms;
        doc.frames.erase(doc.frames.begin() + static_cast<std::ptrdiff_t>(op.index));
        const auto end = at + static_cast<std::ptrdiff_t>(layers);
        // The cels must be moved out before their emptied slots are erased.
        inverse.cels.assign(std::make_move_iterator(at), std::make_move_iterator(end));
        doc.cels.erase(at, end);
    }
    doc.tags = std::move(op.tags);
    return structural(std::move(inverse));
}

std::expected<AppliedOp, OpError> apply_layer_change(Document& doc, LayerChange op) {
    const std::size_t n = doc.frames.size();
    const std::size_t layers = doc.layers.size();
    // A present layer means insertion at op.index, an absent one removal. The inverse follows the
    // same convention, and a removal must bring no cels and leave at least one layer.
    if (op.layer) {
        if (op.index > layers) return refuse(OpError::IndexOutOfRange);
        if (auto ok = doc.check_cels(op.cels, n); !ok) return std::unexpected(ok.error());
    } else if (op.index >= layers || layers == 1 || !op.cels.empty()) {
        return refuse(OpError::IndexOutOfRange);
    }

    LayerChange inverse{op.index, std::nullopt, {}};
    std::vector<Grid> cels;
    if (op.layer) {
        cels.reserve(n * (layers + 1));
        // The layer count is the stride of the cel list, so the whole list is rebuilt. Inserting
        // at 1 with layers A and B gives A, new, B for frame 0, then the same for frame 1.
        for (std::size_t f = 0; f < n; ++f) {
            for (std::size_t l = 0; l < layers; ++l) {
                if (l == op.index) cels.push_back(std::move(op.cels[f]));
                cels.push_back(std::move(doc.cels[f * layers + l]));
            }
            // The inner loop stops before index layers, so a new topmost cel is added here.
            if (op.index == layers) cels.push_back(std::move(op.cels[f]));
        }
        doc.layers.insert(doc.layers.begin() + static_cast<std::ptrdiff_t>(op.index), std::move(*op.layer));
    } else {
        cels.reserve(n * (layers - 1));
        inverse.cels.reserve(n);
        for (std::size_t f = 0; f < n; ++f) {
            for (std::size_t l = 0; l < layers; ++l) {
                Grid& cel = doc.cels[f * layers + l];
                (l == op.index ? inverse.cels : cels).push_back(std::move(cel));
            }
        }
        inverse.layer = std::move(doc.layers[op.index]);
        doc.layers.erase(doc.layers.begin() + static_cast<std::ptrdiff_t>(op.index));
    }
    doc.cels = std::move(cels);
    return structural(std::move(inverse));
}

std::expected<AppliedOp, OpError> apply_reorder_frame(Document& doc, ReorderFrame op) {
    const std::size_t n = doc.frames.size();
    if (op.from >= n || op.to >= n) return refuse(OpError::IndexOutOfRange);
    if (!tags_fit(op.tags, n)) return refuse(OpError::OutsideBounds);
    // Compared before doc.tags is moved into the inverse. A move onto the same position still
    // counts as a change when the tags differ.
    const bool changed = op.from != op.to || !tags_equal(op.tags, doc.tags);
    move_element(doc.frames.begin(), op.from, op.to, 1);
    move_element(doc.cels.begin(), op.from, op.to, doc.layers.size());
    ReorderFrame inverse{op.to, op.from, std::move(doc.tags)};
    doc.tags = std::move(op.tags);
    return AppliedOp{std::move(inverse), all_if(changed), changed};
}

std::expected<AppliedOp, OpError> apply_reorder_layer(Document& doc, ReorderLayer op) {
    const std::size_t layers = doc.layers.size();
    if (op.from >= layers || op.to >= layers) return refuse(OpError::IndexOutOfRange);
    const bool changed = op.from != op.to;
    move_element(doc.layers.begin(), op.from, op.to, 1);
    // Each frame holds its own run of cels, so the same move is repeated within each one. Frame
    // indices stay as they are, which is why tags play no part.
    for (std::size_t f = 0; f < doc.frames.size(); ++f)
        move_element(doc.cels.begin() + static_cast<std::ptrdiff_t>(f * layers), op.from, op.to, 1);
    return AppliedOp{ReorderLayer{op.to, op.from}, all_if(changed), changed};
}

}  // namespace vorlatine
