/*
 * Computes the tag list that goes with a frame insertion, move or deletion. Each function builds
 * and returns a new list, leaving its argument untouched. Insertion and deletion shift the bounds
 * directly, while a move sends them through frame_after_move.
 */
#include "vorlatine_core/document/frame_tags.hpp"

#include <algorithm>

namespace vorlatine {

std::size_t frame_after_move(std::size_t j, std::size_t from, std::size_t to) {
    if (j == from) return to;
    if (from < to && j > from && j <= to) return j - 1;
    if (to < from && j >= to && j < from) return j + 1;
    return j;
}

std::vector<Tag> tags_after_frame_insert(const std::vector<Tag>& tags, std::size_t n) {
    std::vector<Tag> out = tags;
    for (Tag& tag : out) {
        if (tag.from >= n) ++tag.from;
        if (tag.to >= n) ++tag.to;
    }
    return out;
}

std::vector<Tag> tags_after_frame_move(const std::vector<Tag>& tags, std::size_t from, std::size_t to) {
    std::vector<Tag> out = tags;
    for (Tag& tag : out) {
        // Every frame but `from` keeps its order under the move, so the extremes
        // of the others come from the outermost frames other than `from`.
        const std::size_t first = tag.from, last = tag.to;
        std::size_t low = SIZE_MAX, high = 0;
        auto take = [&](std::size_t j) {
            const std::size_t mapped = frame_after_move(j, from, to);
            low = std::min(low, mapped);
            high = std::max(high, mapped);
        };
        if (first <= last) {
            // The moved frame is skipped as an edge here and taken separately below. Tag 2 to 4
            // with frame 2 moved to 6: 3 lands on 2, 4 on 3 and 2 on 6, giving 2 to 6.
            take(first == from && first < last ? first + 1 : first);
            take(last == from && last > first ? last - 1 : last);
            if (first <= from && from <= last) take(from);
        }
        // A tag with from > to took nothing, so it keeps its bounds.
        if (low <= high) {
            tag.from = low;
            tag.to = high;
        }
    }
    return out;
}

std::vector<Tag> tags_after_frame_delete(const std::vector<Tag>& tags, std::size_t f) {
    std::vector<Tag> out;
    out.reserve(tags.size());
    for (const Tag& tag : tags) {
        if (tag.from == f && tag.to == f) continue;
        Tag kept = tag;
        // The two tests differ because the next frame slides into f: tag 2 to 4 becomes 2 to 3 for
        // f = 2 and for f = 4.
        if (kept.from > f) --kept.from;
        if (kept.to >= f) --kept.to;
        out.push_back(std::move(kept));
    }
    return out;
}

}  // namespace vorlatine
