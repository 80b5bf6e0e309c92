// Opening a project file in steps: only a regular file whose first line is a project header is read on; the
// file is read in pieces, then its text, to the same document as one whole read.
#include "vorlatine_app/files/project_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/font_files.hpp"
#include "support/hostile_projects.hpp"
#include "support/project_steps.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::TempFolder;

using testing::one_piece;
// Time enough for any of these files in one step.
constexpr std::chrono::nanoseconds whole_load = std::chrono::hours(1);

// Many pieces of the file: 1024 x 1024 empty cells in two cels, about 4 MiB of text.
std::string project_over_pieces() {
    Document document = *Document::create(1024, 1024, builtin_fonts().front().font);
    document.frames.push_back(Frame{100});
    document.cels.push_back(document.cels.front());
    return write_project(document);
}

TEST(ProjectFileLoad, ReadsTheFileInPiecesThenItsTextToTheWholeReadsDocument) {
    TempFolder folder;
    const std::string text = project_over_pieces();
    ASSERT_GT(text.size(), 2 * project_read_step_bytes);
    testing::write_file(folder / "big.vorlatine", text);
    auto load = ProjectFileLoad::open(folder / "big.vorlatine", one_piece);
    ASSERT_TRUE(load) << load.error().message();
    EXPECT_EQ(load->steps_done, 0u);
    std::uint32_t steps = 0;
    for (;;) {
        const std::uint32_t done_before = load->steps_done;
        ProjectFileLoad::Step step = load->step();
        ++steps;
        ASSERT_FALSE(step.is_failed()) << step.error().display();
        EXPECT_GT(step.work(), 0u);
        EXPECT_GT(load->steps_done, done_before);
        if (step.is_done()) {
            EXPECT_EQ(load->steps_done, load->steps_total);
            const Document whole = *read_project(text);
            EXPECT_EQ(step.result().frames.size(), 2u);
            EXPECT_EQ(step.result().width, whole.width);
            EXPECT_TRUE(*step.result().cels[1].cells == *whole.cels[1].cells);
            break;
        }
        EXPECT_LT(load->steps_done, load->steps_total);
    }
    // The file in pieces, then its text in steps.
    EXPECT_GE(steps, text.size() / project_read_step_bytes + text.size() / project_text_step_bytes - 1);
}

TEST(ProjectFileLoad, AStepGoesOnUntilItsTimeHasPassedWhateverTheSize) {
    TempFolder folder;
    testing::write_file(folder / "small.vorlatine",
                        write_project(*Document::create(9, 4, builtin_fonts().front().font)));
    const std::string big = project_over_pieces();
    testing::write_file(folder / "big.vorlatine", big);
    for (const char* name : {"small.vorlatine", "big.vorlatine"}) {
        auto load = ProjectFileLoad::open(folder / name, whole_load);
        ASSERT_TRUE(load);
        ProjectFileLoad::Step step = load->step();
        ASSERT_TRUE(step.is_done()) << name;
        EXPECT_EQ(load->steps_done, load->steps_total);
    }
    const auto text = std::make_shared<const std::string>(big);
    ProjectFileLoad from_text = ProjectFileLoad::from_text(text, whole_load);
    ProjectFileLoad::Step step = from_text.step();
    ASSERT_TRUE(step.is_done());
    EXPECT_EQ(step.result().width, 1024u);
    // Twice the bytes of the text: the work of every piece of it.
    EXPECT_GE(step.work(), 2 * big.size() - 2);
}

// A clock that moves on by a millisecond each time it is read.
std::chrono::steady_clock::time_point ticking_clock() {
    static std::chrono::steady_clock::time_point now;
    now += std::chrono::milliseconds(1);
    return now;
}

TEST(ProjectFileLoad, AStepEndsWithThePieceAfterWhichItsTimeHasPassed) {
    const auto text = std::make_shared<const std::string>(project_over_pieces());
    // Read at the start and after each piece: three pieces reach three milliseconds.
    ProjectFileLoad load = ProjectFileLoad::from_text(text, std::chrono::milliseconds(3), ticking_clock);
    for (;;) {
        const std::uint32_t before = load.steps_done;
        ProjectFileLoad::Step step = load.step();
        ASSERT_FALSE(step.is_failed());
        if (step.is_done()) {
            EXPECT_LE(load.steps_done - before, 3u);
            break;
        }
        EXPECT_EQ(load.steps_done - before, 3u);
    }
}

TEST(ProjectFileLoad, WithNoTimeToSpareNoStepDoesMoreThanAPieceOfTheFileAndOneOfItsText) {
    TempFolder folder;
    const std::string text = project_over_pieces();
    testing::write_file(folder / "big.vorlatine", text);
    std::size_t longest_line = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest_line = std::max(longest_line, end - start + 1);
        start = end + 1;
    }
    // A text step may run past its bytes by one line; its work counts its bytes twice.
    const std::uint64_t most = project_read_step_bytes + 2 * (project_text_step_bytes + longest_line);
    auto load = ProjectFileLoad::open(folder / "big.vorlatine", one_piece);
    ASSERT_TRUE(load);
    for (bool first = true;; first = false) {
        ProjectFileLoad::Step step = load->step();
        ASSERT_FALSE(step.is_failed()) << step.error().display();
        if (!first) {
            EXPECT_LE(step.work(), most);
        }
        if (step.is_done()) break;
    }
}

TEST(ProjectFileLoad, WhatIsNoProjectFileIsRefusedBeforeItIsRead) {
    TempFolder folder;
    // Without a writer an ordinary open would wait here for good.
    ASSERT_EQ(::mkfifo((folder / "pipe.vorlatine").c_str(), 0600), 0);
    auto pipe = ProjectFileLoad::open(folder / "pipe.vorlatine");
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.error().message(), not_a_regular_file);

    // Sparse: two gibibytes that cost no disk and would cost minutes to read.
    testing::write_sized_file(folder / "zeros.vorlatine", std::uint64_t{2} << 30);
    auto zeros = ProjectFileLoad::open(folder / "zeros.vorlatine");
    ASSERT_TRUE(zeros);
    ProjectFileLoad::Step step = zeros->step();
    ASSERT_TRUE(step.is_failed());
    EXPECT_EQ(step.error().display(), read_project(std::string(1, '\0')).error().display());
}

TEST(ProjectFileLoad, ALineLongerThanAnyValidLineIsRefusedInTheStepThatReadsThatFar) {
    TempFolder folder;
    // Two gibibytes, sparse, whose first bytes are the start of a sound project: nothing but the length of its
    // open line tells it apart before its end.
    testing::write_sparse_project(folder / "sparse.vorlatine");
    auto load = ProjectFileLoad::open(folder / "sparse.vorlatine", one_piece);
    ASSERT_TRUE(load);
    ProjectFileLoad::Step step = load->step();
    // Each piece reads 64 KiB: only the one that reads past the longest valid line refuses it.
    for (; step.is_working(); step = load->step())
        ASSERT_LE(load->steps_done * project_read_step_bytes, testing::valid_head_bytes + max_line_bytes);
    ASSERT_TRUE(step.is_failed());
    EXPECT_EQ(step.error().display(), long_line_error(testing::sparse_project_open_line()).display());

    // A line that grows past the limit only in a later piece is refused by that piece: blank lines (which may
    // end a project) up to near the end of the first piece, then a line that goes on to the file's end.
    std::string head = write_project(*Document::create(4, 2, builtin_fonts().front().font));
    const std::size_t open_at = project_read_step_bytes - 1024;
    ASSERT_LT(head.size(), open_at);
    head.resize(open_at, '\n');
    const std::uint64_t lines = std::ranges::count(head, '\n');
    testing::write_sized_file(folder / "later.vorlatine", project_read_step_bytes * 3, head + "x");
    auto later = ProjectFileLoad::open(folder / "later.vorlatine", one_piece);
    ASSERT_TRUE(later);
    for (step = later->step(); step.is_working(); step = later->step()) ASSERT_LE(later->steps_done, 2u);
    ASSERT_TRUE(step.is_failed());
    EXPECT_EQ(step.error().display(), long_line_error(lines + 1).display());
}

TEST(ProjectFileLoad, ATextInMemoryCountsItsPiecesAsAStepsLoadOfTheSameStepSize) {
    const auto text = std::make_shared<const std::string>(project_over_pieces());
    ProjectFileLoad from_text = ProjectFileLoad::from_text(text, one_piece);
    ProjectLoad load = ProjectLoad::create(text, project_text_step_bytes);
    EXPECT_EQ(from_text.steps_total, load.steps_total);
    for (;;) {
        const bool working = from_text.step().is_working();
        EXPECT_EQ(working, load.step().is_working());
        EXPECT_EQ(from_text.steps_done, load.steps_done);
        EXPECT_EQ(from_text.steps_total, load.steps_total);
        if (!working) break;
    }
}

}  // namespace
}  // namespace vorlatine
