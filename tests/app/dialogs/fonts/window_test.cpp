// The Fonts window's record: start values, stopping its jobs, outline font names.
#include "vorlatine_app/dialogs/fonts/window.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/job_spawners.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/modal_layer.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// Only the extension of the last path component counts. ".ttf" is a name with a leading dot and no
// extension, and a trailing slash is passed over. Extensions with a non-ASCII letter or an invalid
// byte just give false.
TEST(OutlineFontPath, TtfAndOtfInAnyLetterCase) {
    const std::pair<std::string, bool> cases[] = {
        {"font.ttf", true},
        {"font.TTF", true},
        {"Font.Otf", true},
        {"/fonts/a.b/x.otf", true},
        {"font.ttf/", true},
        {".ttf", false},
        {"font.ttf.txt", false},
        {"font.ttfx", false},
        {"font.tt", false},
        {"font", false},
        {"..", false},
        {"/fonts/..", false},
        {"", false},
        {"/", false},
        {"font.\xC3\xA9t", false},
        {"font.t\xFF", false},
    };
    for (const auto& [path, outline] : cases) EXPECT_EQ(is_outline_font_path(path), outline) << path;
}

// Other tests lean on these values: the save tests that set no name write "My font.vorlafont", and
// the Apply test compares against a pixel height of 14.
TEST(FontsWindow, StartsClosedWithTheDefaultSettings) {
    const FontsWindow window;
    EXPECT_FALSE(window.open);
    EXPECT_TRUE(window.name.empty());
    EXPECT_EQ(window.save_name, "My font");
    EXPECT_EQ(window.settings, (FontImportSettings{8, 16, 14.0f, 128}));
    EXPECT_FALSE(window.candidate);
    EXPECT_FALSE(window.message);
    EXPECT_FALSE(window.source);
    EXPECT_EQ(window.content_size, (std::pair{0.0f, 0.0f}));
}

TEST(FontsWindow, StoppingTheJobsCancelsThem) {
    // The spawner keeps the worker's body without running it, so the job is still running when
    // stop_jobs is called, whatever the timing.
    testing::HoldingSpawner spawner;
    FontsWindow window;
    auto read = spawn_job(FontFileLoad::create(std::make_shared<const std::string>("vorlafont 1\n")), spawner);
    ASSERT_TRUE(read);
    // The shared state is copied out before the job moves into the window. stop_jobs drops the
    // job, and the cancel flag can be read afterwards only through this pointer.
    const auto shared = std::get<Job<FontFileLoad>::Running>(read->state()).shared;
    window.font_read.emplace(FontRead{std::move(*read), "font"});
    window.stop_jobs();
    EXPECT_FALSE(window.font_read);
    EXPECT_FALSE(window.conversion);
    EXPECT_TRUE(shared->cancel.load());
}

// A font read held by the spawner: running it delivers, dropping it loses the worker without a message.
struct HeldRead {
    // The spawner owns the worker bodies that were not run, so a HeldRead must live as long as the
    // test wants its read to be pending.
    testing::HoldingSpawner spawner;
    std::shared_ptr<JobShared> shared;

    // This returns void because a fatal assertion needs that. Such an assertion leaves only this
    // function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end the test as well.
    void start(FontsWindow& window, std::string text, std::string name) {
        auto job = spawn_job(FontFileLoad::create(std::make_shared<const std::string>(std::move(text))), spawner);
        ASSERT_TRUE(job);
        // This is taken before the move below, and std::get would throw if the job were not
        // running.
        shared = std::get<Job<FontFileLoad>::Running>(job->state()).shared;
        window.font_read.emplace(FontRead{std::move(*job), std::move(name)});
    }
    // Runs the newest body on the calling thread, so the result is there when this returns. A read
    // must have been started first, as back() on an empty list is undefined.
    void run() { (*spawner.bodies.back())(); }
    // Destroys the bodies without running them, as if the worker had died before it could report.
    void lose() { spawner.bodies.clear(); }
};

// The text holds a single glyph, mapped to 'A', and the delivery test counts on that.
const std::string two_glyph_font = "vorlafont 1\nfont 2 2 1\nglyph 1 U+0041\n##\n..\n";

// Opening must leave nothing of the last visit but the settings, so the test first plants an old
// message, a source, a changed cell width and a running read.
TEST(FontsWindowOpening, TakesTheDocumentFontClearsAndListsTheLibraryAgain) {
    testing::TempFolder library;
    std::ofstream(library.path() / "Mine.vorlafont") << two_glyph_font;
    // A file with another extension lies beside the font to show that the listing leaves it out.
    std::ofstream(library.path() / "notes.txt") << "x";
    const Shared<Font> document = *Font::create(8, 8);
    FontsWindow window;
    window.message = "old";
    window.source = Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
    window.settings.cell_width = 12;
    HeldRead read;
    ASSERT_NO_FATAL_FAILURE(read.start(window, two_glyph_font, "other"));
    window.open_on_document_font(document, library.path());
    EXPECT_TRUE(window.open);
    EXPECT_EQ(window.name, "Document font");
    ASSERT_TRUE(window.candidate);
    EXPECT_TRUE(window.candidate->same(document));
    EXPECT_FALSE(window.message);
    EXPECT_FALSE(window.source);
    EXPECT_FALSE(window.font_read);
    EXPECT_TRUE(read.shared->cancel.load());
    EXPECT_EQ(window.builtin.size(), builtin_fonts().size());
    ASSERT_EQ(window.library.size(), 1u);
    EXPECT_EQ(window.library[0].name, "Mine");
    EXPECT_EQ(window.settings.cell_width, 12u);  // the settings stay
}

// Each block has a window and a read of its own: one read is delivered, one fails to parse and one
// is lost. In the last two, the document font set at opening must remain the candidate.
TEST(FontsWindowJobs, ADeliveredReadBecomesTheCandidateAndFailuresBecomeTheMessage) {
    // The counter is shared by all three blocks, so its value is checked only after the first
    // poll.
    testing::CountingRepaint repaint;
    const Shared<Font> document = *Font::create(8, 8);
    {
        FontsWindow window;
        window.open_on_document_font(document, std::nullopt);
        HeldRead read;
        ASSERT_NO_FATAL_FAILURE(read.start(window, two_glyph_font, "Mine"));
        window.poll_jobs(repaint);
        EXPECT_TRUE(window.font_read);  // nothing yet: a frame is asked for
        EXPECT_EQ(repaint.requests, 1);
        read.run();
        window.poll_jobs(repaint);
        EXPECT_FALSE(window.font_read);
        EXPECT_EQ(window.name, "Mine");
        ASSERT_TRUE(window.candidate);
        EXPECT_EQ((*window.candidate)->glyphs.size(), 1u);
    }
    {
        FontsWindow window;
        window.open_on_document_font(document, std::nullopt);
        HeldRead read;
        ASSERT_NO_FATAL_FAILURE(read.start(window, "vorlafont 1\nfont 2 2 1\nglyph x\n", "Broken"));
        read.run();
        window.poll_jobs(repaint);
        EXPECT_FALSE(window.font_read);
        ASSERT_TRUE(window.message);
        EXPECT_TRUE(window.message->starts_with("line 3: ")) << *window.message;
        EXPECT_EQ(window.name, "Document font");
        EXPECT_TRUE(window.candidate && window.candidate->same(document));
    }
    {
        FontsWindow window;
        window.open_on_document_font(document, std::nullopt);
        HeldRead read;
        ASSERT_NO_FATAL_FAILURE(read.start(window, two_glyph_font, "Lost"));
        // No result can arrive any more. The poll has to notice this and end the read, or the
        // window would wait for it and ask for frames without end.
        read.lose();
        window.poll_jobs(repaint);
        EXPECT_FALSE(window.font_read);
        EXPECT_EQ(window.message, "The font file could not be read to the end.");
        EXPECT_TRUE(window.candidate && window.candidate->same(document));
    }
}

// Draws the window one frame at a time. `close` is read inside the callback, so a test sets it and
// the window closes during the next frame.
struct FontsWindowUpdate {
    HeadlessGui gui;
    FontsWindow window;
    bool close = false;

    FrameRequests frame(InputEvents events = {}) {
        return gui.frame(std::move(events), [&](UiContext& ui) {
            window.update(ui, [&](FontsWindowRequest&, bool& closing) {
                // The button gives the window some content to measure. Its result is not used, and
                // closing goes through `close` alone.
                button(ui, "Cancel");
                closing = close;
            });
        });
    }
};

TEST(FontsWindowUpdate, ARunningJobAsksForAFrameWithin40MsAndAnIdleWindowStops) {
    FontsWindowUpdate frames;
    frames.window.open_on_document_font(*Font::create(8, 8), std::nullopt);
    HeldRead read;
    ASSERT_NO_FATAL_FAILURE(read.start(frames.window, two_glyph_font, "Mine"));
    // The worker is held, so each of these frames has to ask for the next one, at most 0.040
    // seconds later. A single frame without a request would leave the result unseen until some
    // input came.
    for (int i = 0; i < 3; ++i) {
        const FrameRequests requests = frames.frame();
        ASSERT_TRUE(requests.repaint_after);
        EXPECT_LE(*requests.repaint_after, 0.040);
    }
    // The body delivers its result here, but the window takes it up only when the next frame
    // polls.
    read.run();
    frames.frame();
    EXPECT_FALSE(frames.window.font_read);
    // Once its content has settled the window asks for nothing.
    for (int i = 0; i < 3; ++i) frames.frame();
    EXPECT_FALSE(frames.frame().repaint_after);
    EXPECT_FALSE(frames.frame().repaint_after);
}

TEST(FontsWindowUpdate, ClosingDuringAReadCancelsItAndReopeningShowsNoJob) {
    FontsWindowUpdate frames;
    const Shared<Font> document = *Font::create(8, 8);
    frames.window.open_on_document_font(document, std::nullopt);
    HeldRead read;
    ASSERT_NO_FATAL_FAILURE(read.start(frames.window, two_glyph_font, "Mine"));
    frames.frame();
    // The flag acts within the next frame, which must both close the window and cancel the read,
    // since nothing polls a closed window.
    frames.close = true;
    frames.frame();
    EXPECT_FALSE(frames.window.open);
    EXPECT_FALSE(frames.window.font_read);
    EXPECT_TRUE(read.shared->cancel.load());
    read.run();  // the worker sees the cancel flag and sends nothing
    frames.close = false;
    frames.window.open_on_document_font(document, std::nullopt);
    frames.frame();
    EXPECT_FALSE(frames.window.font_read);
    EXPECT_EQ(frames.window.name, "Document font");
    EXPECT_TRUE(frames.window.candidate->same(document));
}

// Escape is sent twice, first with a layer above the window and then without. Each time a frame
// with no input comes first, so that the layers are in place before the key arrives.
TEST(FontsWindowUpdate, EscapeClosesTheWindowOnlyWhileItIsTopmost) {
    FontsWindowUpdate frames;
    frames.window.open_on_document_font(*Font::create(8, 8), std::nullopt);
    frames.frame();
    // The press and the release come in the same frame.
    const InputEvents escape{KeyEvent{Key::Escape, true, false, {}}, KeyEvent{Key::Escape, false, false, {}}};
    // Another modal layer drawn after it is the topmost one.
    const auto with_layer_above = [&](InputEvents events) {
        frames.gui.frame(std::move(events), [&](UiContext& ui) {
            frames.window.update(ui, [](FontsWindowRequest&, bool&) {});
            modal_layer(ui, "above", [] {});
        });
    };
    with_layer_above({});
    with_layer_above(escape);
    EXPECT_TRUE(frames.window.open);
    frames.frame();
    frames.frame(escape);
    EXPECT_FALSE(frames.window.open);
}

TEST(FontsWindowUpdate, ContentSizeChangesUnderHalfAPointAskForNoFrame) {
    FontsWindowUpdate frames;
    frames.window.open_on_document_font(*Font::create(8, 8), std::nullopt);
    for (int i = 0; i < 3; ++i) frames.frame();
    // These are copies, so the sizes set below are counted from the settled size even after a
    // frame has measured the content again.
    const auto [width, height] = frames.window.content_size;
    EXPECT_GT(width, 0);
    // A difference of 0.3 either way is below the half point and must be ignored, or rounding
    // could keep the window redrawing. The 2.0 further down is above it and asks for a frame at
    // once, a delay of 0.0.
    frames.window.content_size = {width + 0.3f, height - 0.3f};
    EXPECT_FALSE(frames.frame().repaint_after);
    frames.window.content_size = {width + 2.0f, height};
    const FrameRequests moved = frames.frame();
    ASSERT_TRUE(moved.repaint_after);
    EXPECT_EQ(*moved.repaint_after, 0.0);
}

}  // namespace
}  // namespace vorlatine
