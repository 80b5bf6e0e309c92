/*
 * Checks how tag ranges follow their frames when a frame is inserted, moved or deleted, and where
 * each frame index lands after a move. Each table row is turned into tags, passed to the function
 * for its edit and turned back into ranges for comparison.
 */
#include "vorlatine_core/document/frame_tags.hpp"

#include <gtest/gtest.h>

#include "core/edit_fixture.hpp"

namespace vorlatine {
namespace {

using namespace testing;

enum class FrameEdit { Insert, Move, Delete };

// Ranges include both ends, so {2, 2} is a tag on one frame. `to` is read only for moves.
struct TagCase {
    const char* name;
    FrameEdit edit;
    std::size_t current;  // the current frame
    std::size_t to;       // the move's target
    Ranges before;
    Ranges after;
};

// A moved frame stretches its tag instead of leaving it. Moving frame 3 to 0 sends frames 2, 3 and
// 4 to 3, 0 and 4, so {2, 4} becomes {0, 4}.
const TagCase tag_cases[] = {
    {"insert after frame 1", FrameEdit::Insert, 1, 0, {{0, 1}, {2, 4}}, {{0, 1}, {3, 5}}},
    {"insert after frame 2", FrameEdit::Insert, 2, 0, {{0, 1}, {2, 4}}, {{0, 1}, {2, 5}}},
    {"insert after the last frame", FrameEdit::Insert, 4, 0, {{0, 4}}, {{0, 4}}},
    {"delete a tag's only frame", FrameEdit::Delete, 2, 0, {{2, 2}, {2, 4}, {0, 2}}, {{2, 3}, {0, 1}}},
    {"delete before a tag", FrameEdit::Delete, 0, 0, {{2, 4}}, {{1, 3}}},
    {"delete after a tag", FrameEdit::Delete, 4, 0, {{0, 2}}, {{0, 2}}},
    {"move frame 3 to 0", FrameEdit::Move, 3, 0, {{2, 4}}, {{0, 4}}},
    {"move a tagged frame far right", FrameEdit::Move, 0, 4, {{0, 1}}, {{0, 4}}},
    {"move a frame out of a tag's middle", FrameEdit::Move, 2, 4, {{1, 3}, {0, 0}}, {{1, 4}, {0, 0}}},
    {"move across a tag", FrameEdit::Move, 0, 4, {{2, 3}}, {{1, 2}}},
    {"move inside a tag", FrameEdit::Move, 1, 3, {{1, 3}}, {{1, 3}}},
    {"move a one-frame tag with its frame", FrameEdit::Move, 1, 3, {{1, 1}}, {{3, 3}}},
};

TEST(FrameTags, FollowTheFramesTheyName) {
    for (const TagCase& c : tag_cases) {
        const std::vector<Tag> tags = tags_of(c.before);
        std::vector<Tag> after;
        switch (c.edit) {
            case FrameEdit::Insert:
                // The function takes the new frame's own index. Inserting after frame 1 gives 2,
                // which pushes {2, 4} to {3, 5}, while index 3 falls inside it and gives {2, 5}.
                after = tags_after_frame_insert(tags, c.current + 1);
                break;
            case FrameEdit::Move:
                after = tags_after_frame_move(tags, c.current, c.to);
                break;
            case FrameEdit::Delete:
                after = tags_after_frame_delete(tags, c.current);
                break;
        }
        EXPECT_EQ(ranges_of(after), c.after) << c.name;
    }
}

TEST(FrameTags, EveryFrameLandsWhereTheMoveSays) {
    // Frames A B C D E, C moved to the front and to the back.
    const std::size_t to_front[] = {1, 2, 0, 3, 4};
    // Both arrays are indexed by a frame's old position and hold its new one.
    const std::size_t to_back[] = {0, 1, 4, 2, 3};
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(frame_after_move(j, 2, 0), to_front[j]) << j;
        EXPECT_EQ(frame_after_move(j, 2, 4), to_back[j]) << j;
    }
}

}  // namespace
}  // namespace vorlatine
