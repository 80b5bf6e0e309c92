/*
 * Runs over all_tools to check that each name leads back to its tool and that Select and Text
 * alone cannot be the right tool.
 */
#include "vorlatine_core/tool.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

TEST(ToolNames, RoundTripAndMatchExactly) {
    for (Tool t : all_tools) EXPECT_EQ(tool_from_name(tool_name(t)), t);
    EXPECT_EQ(tool_name(Tool::ColorPicker), "Picker");
    EXPECT_FALSE(tool_from_name("pencil").has_value());
}

TEST(RightTool, EveryToolButSelectAndText) {
    for (Tool t : all_tools) EXPECT_EQ(can_be_right_tool(t), t != Tool::Select && t != Tool::Text) << tool_name(t);
}
}  // namespace
}  // namespace vorlatine
