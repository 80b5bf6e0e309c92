// The New document dialog through the real window: a size typed below a field's range becomes its least value
// and one above it its largest, as the saved file of the new document shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/driven_window.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

using NewDocumentWindowTest = DrivenWindowTest;

TEST_F(NewDocumentWindowTest, SizesTypedOutsideTheRangeBecomeItsEnds) {
    ASSERT_NO_FATAL_FAILURE(start(*Document::create(12, 5, builtin_fonts().front().font)));
    Modifiers command;
    command.ctrl = true;
    command.command = true;
    const auto before = capture();
    ASSERT_TRUE(before.has_value());
    key("ctrl+n", Key::N, command);
    ASSERT_TRUE(replica_->has("Create"));
    const Rect create = replica_->rect("Create");
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& now) {
        return now.pixels_in(create) != before->pixels_in(create);
    })) << "the dialog never showed";
    // xdotool would read "-1" as an option; the field drops the space before it.
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Columns", " -1"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Rows", "5000"));
    keep_screenshot("new_document_out_of_range");
    click("Create");
    wait_for_title("Untitled \u2014 Vorlatine");

    const std::filesystem::path saved = folder_ / "typed.vorlatine";
    xdotool("key --clearmodifiers ctrl+s");
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Save", saved));
    ASSERT_TRUE(wait_for_file(saved)) << "the file dialog did not save";
    const auto document = read_project(read_file(saved));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->width, 1u);
    EXPECT_EQ(document->height, 1024u);
    close();
}

}  // namespace
}  // namespace vorlatine::testing
