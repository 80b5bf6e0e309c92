#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/project_fixture.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

using testing::documents_equal;

struct LoadRun {
    ProjectLoad::Step last = ProjectLoad::Step::working(0);
    std::vector<std::uint64_t> work;  // of every step, the last included
};

// Counters are compared with their values just before each step, not with zero, so a load that has
// already taken some steps can be passed in.
LoadRun run_load(ProjectLoad& load) {
    LoadRun run;
    for (;;) {
        const std::uint32_t done_before = load.steps_done;
        const std::uint32_t total_before = load.steps_total;
        run.last = load.step();
        if (run.last.is_failed()) {
            EXPECT_EQ(load.steps_done, done_before);
            EXPECT_EQ(load.steps_total, total_before);
            return run;
        }
        // A failed step has returned above, so the list holds the work of successful steps alone.
        run.work.push_back(run.last.work());
        EXPECT_EQ(load.steps_done, done_before + 1);
        if (run.last.is_done()) {
            // The total is an estimate until now; at the end it must equal the steps taken.
            EXPECT_EQ(load.steps_total, load.steps_done);
            return run;
        }
        // A working step promises at least one more, and the total may grow but not shrink, so
        // progress never looks complete early.
        EXPECT_GE(load.steps_total, load.steps_done + 1);
        EXPECT_GE(load.steps_total, total_before);
    }
}

TEST(ProjectLoad, StepsOfHalfAMebibyteGiveTheWholeReadsDocument) {
    const Document doc = testing::large_document(200, 200, 3, 4);
    const auto text = std::make_shared<const std::string>(write_project(doc));
    ASSERT_GT(text->size(), 4 * load_step_bytes);

    ProjectLoad load = ProjectLoad::create(text);
    // Rounded up: a text one byte longer than four steps counts as five.
    const std::uint32_t estimate = static_cast<std::uint32_t>((text->size() + load_step_bytes - 1) / load_step_bytes);
    EXPECT_EQ(load.steps_done, 0u);
    EXPECT_EQ(load.steps_total, estimate);

    const LoadRun run = run_load(load);
    ASSERT_TRUE(run.last.is_done()) << run.last.error().display();
    EXPECT_TRUE(documents_equal(run.last.result(), doc));
    EXPECT_TRUE(documents_equal(run.last.result(), *read_project(*text)));

    // Every step but the last reads at least its 512 KiB, and together the steps read the text once.
    ASSERT_GE(run.work.size(), 4u);
    // Since each step but the last covers at least load_step_bytes, there cannot be more steps
    // than the rounded-up quotient.
    EXPECT_LE(load.steps_done, estimate);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < run.work.size(); ++i) {
        if (i + 1 < run.work.size()) {
            // Work counts two units for a byte read, so a step of 512 KiB reports at least
            // 1048576.
            EXPECT_GE(run.work[i], 2 * load_step_bytes) << i;
        }
        total += run.work[i];
    }
    EXPECT_EQ(total, 2 * text->size());

    const std::uint32_t steps = load.steps_done;
    const ProjectLoad::Step again = load.step();
    ASSERT_TRUE(again.is_failed());
    EXPECT_EQ(again.error().message, "the project was already read");
    EXPECT_EQ(load.steps_done, steps);
}

// A load holding its text alone hands the read part back as it goes; what it reads on is untouched by that.
TEST(ProjectLoad, ATextHandedOverAloneGivesTheSameDocumentInSmallSteps) {
    const Document doc = testing::large_document(200, 200, 3, 4);
    const std::string text = write_project(doc);
    ASSERT_GT(text.size(), std::size_t{3} << 20);
    for (const std::uint64_t step_bytes : {std::uint64_t{16} << 10, (std::uint64_t{1} << 20) + 1}) {
        // The shared pointer is a temporary over a copy, so the test keeps no reference to the
        // load's text, unlike the test above.
        ProjectLoad load = ProjectLoad::create(std::make_shared<const std::string>(text), step_bytes);
        const LoadRun run = run_load(load);
        ASSERT_TRUE(run.last.is_done()) << step_bytes << ": " << run.last.error().display();
        EXPECT_TRUE(documents_equal(run.last.result(), doc)) << step_bytes;
    }
}

TEST(ProjectLoad, HeaderPaletteFontHeaderAndTimelineAreNeverSplit) {
    Document doc = testing::format_document(CellShape::Native);
    // A palette line takes 9 bytes, so 70000 of them make 630000, past the 524288 of one step.
    doc.palette.resize(70000, Rgb{9, 8, 7});                                      // about 630 KB of palette lines
    doc.layers.resize(20000, Layer{"a layer with a longish name", true, false});  // about 700 KB of layer lines
    // One empty grid for each layer and frame, 20000 x 3 = 60000, replaces the nine of the
    // fixture.
    doc.cels.clear();
    for (std::size_t i = 0; i < doc.layers.size() * doc.frames.size(); ++i) doc.cels.push_back(Grid::create(4, 3));
    ASSERT_TRUE(doc.validate());
    const auto text = std::make_shared<const std::string>(write_project(doc));

    ProjectLoad load = ProjectLoad::create(text);
    // The first step reads the header, the whole palette and the font header,
    // then stops before the first glyph block since it is past its limit.
    const ProjectLoad::Step first = load.step();
    ASSERT_TRUE(first.is_working());
    // The match starts at the line feed before the first glyph line, so one more is the number of
    // bytes ahead of that line.
    EXPECT_EQ(first.work() / 2, text->find("\nglyph ") + 1);
    // The second reads the glyph blocks, then every layer, frame and tag line.
    const ProjectLoad::Step second = load.step();
    ASSERT_TRUE(second.is_working());
    // A step that stopped among the layer, frame or tag lines would fall short of the first cel
    // line.
    EXPECT_GE((first.work() + second.work()) / 2, text->find("\ncel 0 0\n") + 1);

    const LoadRun rest = run_load(load);
    ASSERT_TRUE(rest.last.is_done());
    EXPECT_TRUE(documents_equal(rest.last.result(), doc));
}

TEST(ProjectLoad, AFailingStepReportsTheWholeReadsError) {
    const Document doc = testing::large_document(200, 200, 2, 2);
    std::string text = write_project(doc);
    // The match is a line feed and two spaces, so three bytes on is the first character of the
    // last row's first cell.
    const std::size_t last_row = text.rfind("\n  ");  // several steps in
    ASSERT_NE(last_row, std::string::npos);
    text[last_row + 3] = 'x';
    const auto expected = read_project(text);
    ASSERT_FALSE(expected);

    ProjectLoad load = ProjectLoad::create(std::make_shared<const std::string>(text));
    const LoadRun run = run_load(load);
    ASSERT_TRUE(run.last.is_failed());
    EXPECT_EQ(run.last.error(), expected.error());
    EXPECT_GT(run.work.size(), 1u);
    // A failure ends the load as success does: the next step does not repeat the first error.
    EXPECT_EQ(load.step().error().message, "the project was already read");
}

// ProjectReader with limits far below a step's: the outcome never depends on where a call stops.
std::expected<Document, FormatError> read_in_small_calls(std::string_view text, std::uint64_t bytes) {
    TextLines lines = TextLines::create(text);
    ProjectReader reader;
    for (;;) {
        // The limit is an offset in the text, not a length, so it moves on from the cursor before
        // each call. An empty result means the text goes on, and the same reader and lines must be
        // passed again.
        auto result = reader.read(lines, lines.cursor_offset() + bytes);
        if (!result) return std::unexpected(result.error());
        if (*result) return std::move(**result);
    }
}

TEST(ProjectReader, AnyByteLimitGivesTheSameDocumentOrError) {
    const std::string good = write_project(testing::format_document(CellShape::Square));
    std::vector<std::string> texts = {good};
    // Each call starts from the good text, so faults do not add up. The words sought must occur in
    // it, or replace throws.
    const auto broken = [&](std::string_view find, std::string_view replace) {
        std::string text = good;
        text.replace(text.find(find), find.size(), replace);
        texts.push_back(text);
    };
    broken("glyph 7 -", "glyph 7 U+D800");
    broken("frame 0", "frame x");
    broken("cel 1 2", "cel 2 1");
    // The palette holds 300 colours, so 299 is the last valid index and 300 the first outside.
    broken("65:299:0", "65:300:0");
    texts.push_back(good + "trailing\n");
    texts.push_back(good.substr(0, good.size() - 10));

    for (const std::string& text : texts) {
        const auto whole = read_project(text);
        for (const std::uint64_t bytes : {1u, 3u, 17u, 4096u}) {
            const auto stepped = read_in_small_calls(text, bytes);
            ASSERT_EQ(stepped.has_value(), whole.has_value()) << bytes << "\n" << text;
            if (whole)
                EXPECT_TRUE(documents_equal(*stepped, *whole));
            else
                EXPECT_EQ(stepped.error(), whole.error()) << bytes;
        }
    }
}

// The start of a file decides about its header as the whole file would, and refuses early only what no later
// byte can mend.
TEST(CheckProjectStart, AWholeFirstLineIsCheckedAsTheReaderChecksIt) {
    const std::string_view texts[] = {"vorlatine 1\ncanvas",
                                      "vorlatine 2\n",
                                      "\xEF\xBB\xBF vorlatine +1 extra\r\n",
                                      "vorlatine 3\n",
                                      "vorlatine 0\n",
                                      "Vorlatine 1\n",
                                      "",
                                      "vorlatine",
                                      "vorlatine 1"};
    for (const std::string_view text : texts) {
        const auto checked = check_project_start(text, true);
        const auto read = read_project(text);
        const bool header_refused = !read && read.error().line == 1;
        EXPECT_EQ(checked.has_value(), !header_refused) << text;
        if (!checked && header_refused) {
            EXPECT_EQ(checked.error(), read.error()) << text;
        }
    }
}

TEST(CheckProjectStart, AFirstLineLongerThanTheBytesIsRefusedOnlyWhenTheyDecide) {
    const std::string spaces(5000, ' ');
    // An open word or number may still go on, so "vorlatine 12" passes, while "vorlatine 9 " is
    // refused because the space ends the number.
    const struct {
        std::string start;
        bool refused;
    } cases[] = {
        {std::string(4096, '\0'), true},  // a file of zeros
        {"x" + spaces, true},
        {"vorlatine" + spaces, false},  // the version may still come
        {spaces + "vorla", false},
        {"vorlatine +", false},
        {"vorlatine 12", false},
        {"vorlatinex", true},
        {"vorlatine 1x", true},
        {"vorlatine 1 " + spaces, false},
        {"vorlatine 9 ", true},
        {"vorlatine \xEF\xBB\xBF", true},
    };
    for (const auto& c : cases) {
        const auto checked = check_project_start(c.start, false);
        EXPECT_EQ(!checked, c.refused) << c.start.substr(0, 16);
        if (!checked) {
            EXPECT_EQ(checked.error().line, 1u);
        }
    }
    EXPECT_EQ(check_project_start(std::string(4096, '\0'), false).error(), read_project(std::string(1, '\0')).error());
}

}  // namespace
}  // namespace vorlatine
