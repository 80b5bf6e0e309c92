// Opening font files in the Fonts window and listing the user font library.
#include "vorlatine_app/dialogs/fonts/library.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/font_files.hpp"
#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/fontblock.hpp"

namespace vorlatine {
namespace {

using testing::TempFolder;

TEST(FontFileLimit, SixteenMebibytesForOutlineFontsSixtyFourForTheRest) {
    // The extension is matched whatever its case, and only the last one counts, so "font.ttf.txt"
    // gets the larger limit. A bare ".ttf" is a name without an extension and gets it too. 16 <<
    // 20 is 16777216 bytes.
    const std::pair<std::string_view, std::uint64_t> cases[] = {
        {"font.TTF", 16 << 20},     {"Font.Otf", 16 << 20},    {".ttf", 64 << 20},
        {"font.ttf.txt", 64 << 20}, {"a.vorlafont", 64 << 20}, {"plain", 64 << 20},
    };
    for (const auto& [name, limit] : cases) EXPECT_EQ(font_file_limit(name), limit) << name;
}

TEST(FontFileStem, DropsTheLastExtensionOnly) {
    // A dot at the very start does not begin an extension, so ".ttf" stays whole, as does "..". A
    // trailing dot is an empty extension and is dropped: "end." gives "end".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Pixel.vorlafont", "Pixel"}, {"a.b.ttf", "a.b"}, {".ttf", ".ttf"}, {"..", ".."},
        {"plain", "plain"},           {"end.", "end"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(font_file_stem(name), stem) << name;
}

TEST(Utf8ErrorText, NamesTheBadSequenceOrTheIncompleteEnd) {
    // Indexes count bytes, and the length covers only the bytes that could still have begun a
    // character. In "a\xE2\x82z" the first two bytes are a good start and z breaks it, so 2 from
    // index 1. After \xED the byte \xA0 is not allowed, as it would encode a surrogate, so the
    // length is 1. In the last case 8 + 2 + 8 bytes come first, giving index 18. Input that ends
    // in mid-character is incomplete, not invalid.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"fine \u00e9", std::nullopt},
        {"ab\xFF", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 1"},
        {"a\xF0\x9F\x98z", "invalid utf-8 sequence of 3 bytes from index 1"},
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"ok\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
        {"ok\xF0", "incomplete utf-8 byte sequence from index 2"},
        {"12345678\xFF", "invalid utf-8 sequence of 1 bytes from index 8"},
        {"1234567\xC3", "incomplete utf-8 byte sequence from index 7"},
        {"12345678\u00e9abcdefgh\xC3(", "invalid utf-8 sequence of 1 bytes from index 18"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(utf8_error_text(bytes), text) << bytes;
}

// 200 glyphs of 64 x 64 pixels: about 830 KiB of font text.
Shared<Font> font_past_the_first_step() {
    Shared<Font> big = testing::font_with(64, 64, "");
    // 200 glyphs of 4096 pixels make 819200 pixels, which takes the written text past the first
    // load step. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(Font::insert_glyph_fresh_id(big, std::nullopt, Bitmap(64 * 64, 1)));
    return big;
}

struct OpenFont : ::testing::Test {
    TempFolder folder;
    // Jobs are stored and not run, so a test can tell whether a call started one by looking at
    // bodies, and can choose when it runs.
    testing::HoldingSpawner spawner;
    FontsWindow window;
    Shared<Font> previous = testing::font_with(8, 8, "A");

    void SetUp() override {
        // A known candidate and name from the start let each test tell whether a refused file left
        // them alone.
        window.candidate = previous;
        window.name = "Before";
    }
};

TEST_F(OpenFont, AnOutlineFileOfExactlyTheLimitPassesAndOneByteMoreIsRefused) {
    // The refused file is opened first, while the window is still as SetUp() left it. The accepted
    // one replaces the source, name and candidate, so in the other order the checks for
    // "unchanged" would have nothing to compare with.
    testing::write_sized_file(folder / "exact.ttf", 16u << 20);
    testing::write_sized_file(folder / "over.ttf", (16u << 20) + 1);
    EXPECT_EQ(window.open_font_path(folder / "over.ttf", spawner), "Font file exceeds the 16 MiB limit.");
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
    EXPECT_EQ(window.name, "Before");
    EXPECT_FALSE(window.source);
    // Zeros are no outline font: the source is taken and the refusal is the window's message.
    EXPECT_EQ(window.open_font_path(folder / "exact.ttf", spawner), std::nullopt);
    ASSERT_TRUE(window.source);
    EXPECT_EQ((*window.source)->size(), 16u << 20);
    EXPECT_EQ(window.name, "exact");
    // Taking an outline source clears the old candidate even though these bytes cannot be
    // converted. The call still returns nothing, so the window's message is the only place the
    // refusal shows.
    EXPECT_FALSE(window.candidate);
    EXPECT_TRUE(window.message);
}

TEST_F(OpenFont, AFontTextOfExactlyTheLimitIsReadAndOneByteMoreIsRefused) {
    testing::write_sized_file(folder / "exact.txt", 64u << 20, "vorlafont 1\n");
    testing::write_sized_file(folder / "over.txt", (64u << 20) + 1, "vorlafont 1\n");
    EXPECT_EQ(window.open_font_path(folder / "over.txt", spawner), "Font file exceeds the 64 MiB limit.");
    // Read whole: the text then fails on its missing "font" line, not on its size.
    const auto read = window.open_font_path(folder / "exact.txt", spawner);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->starts_with("line 2: ")) << *read;
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
}

TEST_F(OpenFont, PathErrorsNameThePath) {
    // Nothing was created at this path, so the system's own error text must follow the path as the
    // window displays it.
    const auto gone = folder / "gone.vorlafont";
    EXPECT_EQ(window.open_font_path(gone, spawner), display_path(gone) + ": No such file or directory");
    const auto fifo = folder / "x.vorlafont";
    // Opening a named pipe for reading normally blocks until a writer appears. The refusal must
    // therefore come from the file's type, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(window.open_font_path(fifo, spawner), display_path(fifo) + ": not a regular file");
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
}

TEST_F(OpenFont, AFontTextWithinTheFirstStepIsTakenInTheSameCall) {
    const Shared<Font> font = testing::font_with(6, 9, "xyz");
    testing::write_file(folder / "Small.vorlafont", write_font_file(*font));
    // The old message and source are planted so that the checks below show a successful read
    // clears both. A leftover source would keep the conversion controls on screen for a font that
    // did not come from it.
    window.message = "old";
    window.source = Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(window.open_font_path(folder / "Small.vorlafont", spawner), std::nullopt);
    ASSERT_TRUE(window.candidate);
    // The first dereference opens the optional and the second the shared font, so the contents are
    // compared with the font that was written.
    EXPECT_TRUE(Font::eq(**window.candidate, *font));
    EXPECT_EQ(window.name, "Small");
    EXPECT_FALSE(window.font_read);
    EXPECT_FALSE(window.source);
    EXPECT_FALSE(window.message);
    // No body was stored, so the font was parsed within the call itself and is ready as soon as it
    // returns.
    EXPECT_TRUE(spawner.bodies.empty());
}

TEST_F(OpenFont, GlyphBlocksPastTheFirstStepAreReadByAJobAndTheOldCandidateStays) {
    const Shared<Font> big = font_past_the_first_step();
    const std::string text = write_font_file(*big);
    // A precondition: a text within the first step would be taken in the same call, and no job
    // would exist to test.
    ASSERT_GT(text.size(), load_step_bytes);
    EXPECT_EQ(window.open_font_bytes("Big.vorlafont", text, spawner), std::nullopt);
    ASSERT_TRUE(window.font_read);
    EXPECT_EQ(window.font_read->name, "Big");
    // Until the job delivers, the window goes on showing the earlier font under its earlier name.
    // The new name waits in font_read.
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
    EXPECT_EQ(window.name, "Before");
    ASSERT_EQ(spawner.bodies.size(), 1u);
    (*spawner.bodies[0])();
    // No frame of the window runs here, so the test takes the job's message itself. The body has
    // already run to its end on this thread, so a single receive without waiting must find it.
    std::optional<Job<FontFileLoad>::Message> message;
    auto& running = std::get<Job<FontFileLoad>::Running>(window.font_read->job.state());
    ASSERT_EQ(running.receiver.try_receive(message), MessageChannel<Job<FontFileLoad>::Message>::Status::Message);
    // The first message must already be the final one with the font. An error or any other kind of
    // message leaves this pointer null.
    const auto* done = std::get_if<JobDone<Shared<Font>>>(&*message);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(Font::eq(*done->result, *big));
}

TEST_F(OpenFont, AStartFailureOfTheReadChangesNothingElse) {
    const Shared<Font> big = font_past_the_first_step();
    // This spawner refuses to start the job, and the error carries the system's reason. The font
    // has to be past the first step, or the spawner would never be asked.
    testing::FailingSpawner failing;
    EXPECT_EQ(window.open_font_bytes("Big.vorlafont", write_font_file(*big), failing),
              "Could not start reading the font: Resource temporarily unavailable");
    EXPECT_FALSE(window.font_read);
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
}

TEST_F(OpenFont, AFormatErrorKeepsCandidateNameSourceAndARunningConversion) {
    ASSERT_TRUE(testing::installed(testing::dejavu_sans_mono));
    window.set_conversion_source(
        "DejaVu", Shared<std::vector<std::uint8_t>>(testing::packaged_font_bytes(testing::dejavu_sans_mono)), spawner);
    ASSERT_TRUE(window.conversion);
    const auto error = window.open_font_bytes("bad.txt", "vorlafont 1\nnonsense\n", spawner);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("line 2: ")) << *error;
    EXPECT_TRUE(window.conversion);
    EXPECT_TRUE(window.source);
    EXPECT_EQ(window.name, "DejaVu");
    // The candidate is empty because set_conversion_source() cleared it, not because of the error:
    // the failed open must neither fill it nor bring the earlier font back.
    EXPECT_FALSE(window.candidate);
}

TEST_F(OpenFont, InvalidUtf8IsRefusedWithItsPlace) {
    EXPECT_EQ(window.open_font_bytes("bad.vorlafont", "vorlafont 1\n\xC3", spawner),
              "incomplete utf-8 byte sequence from index 12");
    EXPECT_TRUE(testing::same_font(window.candidate, previous));
}

struct Library : ::testing::Test {
    TempFolder folder;
    FontsWindow window;
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // selection.
    std::vector<std::string> names() const {
        std::vector<std::string> listed;
        for (const LibraryEntry& entry : window.library) listed.push_back(entry.name);
        return listed;
    }
};

TEST_F(Library, AMissingFolderOrNoFolderListsNothingAndSaysNothing) {
    // A leftover entry, so an empty list afterwards shows that loading replaces the list and does
    // not merely add nothing to it.
    window.library.push_back({"stale", "/stale.vorlafont"});
    window.load_library(folder / "missing");
    EXPECT_TRUE(window.library.empty());
    EXPECT_FALSE(window.message);
    window.load_library(std::nullopt);
    EXPECT_TRUE(window.library.empty());
    EXPECT_FALSE(window.message);
}

TEST_F(Library, ListsRegularFontFilesByStemInByteOrder) {
    // The upper-case extension counts, while a bare ".vorlafont" has no stem and is left out, as
    // are extensions one letter too long or too short. "b" and "B" need a file system that tells
    // case apart.
    for (const char* name : {"b.vorlafont", "B.vorlafont", "a.vorlafont", "Alpha.VORLAFONT", ".vorlafont", "notes.txt",
                             "c.vorlafontx", "d.vorlafon"})
        testing::write_file(folder / name, "vorlafont 1\n");
    // A folder and a named pipe with the right extension must be skipped too: only regular files
    // are listed.
    std::filesystem::create_directory(folder / "sub.vorlafont");
    ASSERT_EQ(::mkfifo((folder / "x.vorlafont").c_str(), 0600), 0);
    window.load_library(folder.path());
    // Byte order puts capitals before small letters, so "B" (66) comes before "a" (97).
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "B", "a", "b"}));
    EXPECT_FALSE(window.message);
    EXPECT_EQ(window.library[0].path, folder / "Alpha.VORLAFONT");
}

TEST_F(Library, AClickedEntryDeletedMeanwhileGivesThePathAndKeepsTheCandidate) {
    testing::write_file(folder / "Gone.vorlafont", write_font_file(*testing::font_with(8, 8, "A")));
    window.load_library(folder.path());
    ASSERT_EQ(window.library.size(), 1u);
    // The list is not refreshed when a file goes, so opening an entry has to cope with a path that
    // no longer exists.
    std::filesystem::remove(folder / "Gone.vorlafont");
    const Shared<Font> kept = testing::font_with(4, 4, "k");
    window.candidate = kept;
    EXPECT_EQ(window.open_font_path(window.library[0].path),
              display_path(folder / "Gone.vorlafont") + ": No such file or directory");
    EXPECT_TRUE(testing::same_font(window.candidate, kept));
}

TEST(FontLibraryList, EveryEntryIsARowOfItsOwnWithItsNameAsItStands) {
    HeadlessGui gui;
    // Dear ImGui derives a widget's identity from its label, so two rows called "Same" would clash
    // unless each gets an id of its own. The third name has "##" and "%s", which must be shown as
    // text and not interpreted.
    const std::vector<LibraryEntry> library = {
        {"Same", "/1.vorlafont"}, {"Same", "/2.vorlafont"}, {"A##b %s", "/3.vorlafont"}};
    // Kept outside the body because the list returns a path only in the frame of the click, and
    // the frames after it return nothing.
    std::optional<std::filesystem::path> clicked;
    const auto body = [&](UiContext& ui) {
        modal_layer(ui, "list", [&] {
            if (auto path = show_font_library_list(ui, "Same", library)) clicked = path;
        });
    };
    for (int i = 0; i < 3; ++i) gui.frame(body);
    std::vector<const ProbedWidget*> rows;
    for (const ProbedWidget& widget : gui.probe().widgets())
        if (widget.label == "Same" || widget.label == "A##b %s") rows.push_back(&widget);
    ASSERT_EQ(rows.size(), 3u);
    // Different lower edges show that the two equal names are separate rows. The pointers refer to
    // widgets of the last frame, so they are used before the click draws new ones.
    EXPECT_LT(rows[0]->rect.max.y, rows[1]->rect.max.y);
    ASSERT_TRUE(gui.click("A##b %s", body));
    EXPECT_EQ(clicked, std::filesystem::path("/3.vorlafont"));
}

}  // namespace
}  // namespace vorlatine
