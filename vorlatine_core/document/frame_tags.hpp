#pragma once
// Tags follow the frames they name: every frame edit computes the whole tag
// list after the change, so the op carries it and undo restores it exactly.
#include <cstddef>
#include <vector>

#include "vorlatine_core/document.hpp"

namespace vorlatine {

// Where frame j lands when the frame at `from` moves to position `to`.
std::size_t frame_after_move(std::size_t j, std::size_t from, std::size_t to);

// A frame inserted at index n: every bound at or past n moves up by one, so a
// tag ending just before n does not grow and one running across n does.
std::vector<Tag> tags_after_frame_insert(const std::vector<Tag>& tags, std::size_t n);

// The frame at `from` moved to `to`: each tag spans the smallest to the largest
// new index of the frames it covered, so it stretches to keep a far-moved frame.
std::vector<Tag> tags_after_frame_move(const std::vector<Tag>& tags, std::size_t from, std::size_t to);

// The frame f deleted: a tag on exactly f goes, the others close the gap.
std::vector<Tag> tags_after_frame_delete(const std::vector<Tag>& tags, std::size_t f);

}  // namespace vorlatine
