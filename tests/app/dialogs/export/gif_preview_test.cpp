// The GIF player as the export dialog shows it: its controls on the input
// time, the texture it uploads, and the lines below it.
#include "vorlatine_app/dialogs/export/gif_preview.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/export_dialog.hpp"

namespace vorlatine {
namespace {

using testing::animated_document;
using testing::ShownExportDialog;

// Opens the export dialog on the GIF format and runs it until a player exists. The tests then
// change the dialog clock through gui.state().time and call frame() to let the player react, so
// nothing depends on real time.
struct ShownPlayer : ShownExportDialog {
    explicit ShownPlayer(const Document& document, bool loop = true)
        : ShownExportDialog(document, {1, ExportFormat::Gif, loop}, spawner) {
        // The player is expected only after two frames. The accessors below dereference it without
        // a check, so a missing player is reported here first.
        frame();
        frame();
        EXPECT_TRUE(gif().player);
    }
    // Needs a live player: once a decode error has dropped it, tests must read gif().player
    // directly.
    GifPlayer& player() { return *gif().player; }
    // The GIF preview texture's uploads since the log was cleared.
    int uploads() {
        // A texture's pixels can arrive with its creation or by replacing its image, so both calls
        // count. The log is only read, so a test that wants a fresh count clears it first.
        int count = 0;
        for (const auto& record : gui.textures().log())
            if (record.call == RecordingTextureStore::Call::Create ||
                record.call == RecordingTextureStore::Call::Replace)
                ++count;
        return count;
    }
    // Null when the player has no texture yet, or when the store no longer knows its id.
    const RecordingTextureStore::Texture* texture() {
        return player().texture ? gui.textures().find(*player().texture) : nullptr;
    }
    // Static, so that it already exists when the base constructor receives it; an ordinary member
    // would be constructed only after the base.
    static inline testing::ImmediateSpawner spawner;
};

// At 8 pixels a cell, 125 cells make a canvas of 1000 x 1000. Fitted, widget and texture are both
// 200 x 200. At 1:1 the widget takes the full 1000 x 1000, while the texture stays within 321 x
// 201 because only the part in view is uploaded.
TEST(GifPreview, ALargeGifIsFittedFromATextureOfItsShownSizeAndOneToOneUploadsTheVisiblePart) {
    ShownPlayer shown(animated_document(125, 125, {100, 100}));
    shown.frame();
    const ProbedWidget* preview = shown.find("GIF preview");
    ASSERT_TRUE(preview);
    EXPECT_FLOAT_EQ(preview->rect.width(), 200);
    EXPECT_FLOAT_EQ(preview->rect.height(), 200);
    ASSERT_TRUE(shown.texture());
    EXPECT_EQ(shown.texture()->name, "gif-preview");
    EXPECT_EQ(shown.texture()->image.width, 200u);
    EXPECT_EQ(shown.texture()->image.height, 200u);

    ASSERT_TRUE(shown.click("1:1"));
    EXPECT_TRUE(shown.player().one_to_one);
    // The new mode needs a frame to be laid out, and the widget is looked up again because the
    // earlier result describes the fitted frame.
    shown.frame();
    preview = shown.find("GIF preview");
    EXPECT_FLOAT_EQ(preview->rect.width(), 1000);
    EXPECT_FLOAT_EQ(preview->rect.height(), 1000);
    const auto& image = shown.texture()->image;
    EXPECT_LE(image.width, 321u);
    EXPECT_LE(image.height, 201u);
    ASSERT_TRUE(shown.player().texture_source);
    EXPECT_EQ(shown.player().texture_source->width, image.width);
    // The uploaded pixels are the canvas's own.
    const PreviewFrame frame = shown.player().decoder.frame();
    // The corners catch a wrong offset or row length. Using the same x and y for texture and
    // canvas holds because the view has not been scrolled from the top left.
    for (std::uint32_t y : {0u, image.height - 1})
        for (std::uint32_t x : {0u, 7u, image.width - 1}) {
            // A row is as long as the canvas, not the smaller texture, with four bytes a pixel. On
            // a canvas 1000 wide, x 7 in row 200 starts at byte (200 * 1000 + 7) * 4 = 800028.
            const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
            const auto pixel = shown.gui.textures().pixel(*shown.player().texture, x, y);
            EXPECT_EQ(pixel[0], frame.canvas[at]);
            EXPECT_EQ(pixel[3], frame.canvas[at + 3]);
        }
}

// Fitting only shrinks: the area that gave the large GIF 200 points leaves this one at its own 8.
TEST(GifPreview, ASmallGifIsNotEnlarged) {
    ShownPlayer shown(animated_document(1, 1, {100}));  // 8 x 8 pixels
    shown.frame();
    EXPECT_FLOAT_EQ(shown.find("GIF preview")->rect.width(), 8);
    EXPECT_FLOAT_EQ(shown.find("GIF preview")->rect.height(), 8);
}

// The deadline is a point on the dialog clock, so a pause has to move it. If it is 0.5, the pause
// comes at 0.2 and play resumes at 10, the new deadline must be 10.3.
TEST(GifPreview, PauseKeepsTheRestOfTheFrameAndCostsNothing) {
    ShownPlayer shown(animated_document(4, 2, {500, 500}));
    shown.frame();
    ASSERT_TRUE(shown.player().deadline);
    const double deadline = *shown.player().deadline;
    ASSERT_TRUE(shown.click("Pause"));
    ASSERT_TRUE(shown.player().paused);
    const double paused_at = shown.player().paused_at;
    shown.frame();
    EXPECT_TRUE(shown.shows("Play"));

    shown.gui.textures().clear_log();
    // Three seconds outlast both 500 ms frames, so a player that still ran would have to upload a
    // new picture or ask for a repaint.
    shown.gui.state().time += 3.0;
    for (int i = 0; i < 3; ++i) {
        shown.frame();
        EXPECT_FALSE(shown.requests.repaint_after);
    }
    EXPECT_EQ(shown.uploads(), 0);

    // Taken before the click, because the frames the click runs move the clock themselves.
    const double play_at = shown.gui.state().time + 4.0 / 60.0;  // the click's release frame
    ASSERT_TRUE(shown.click("Play"));
    EXPECT_FALSE(shown.player().paused);
    EXPECT_NEAR(*shown.player().deadline - play_at, deadline - paused_at, 1e-9);
    // The deadline moves by the length of the pause, which includes the three seconds added above.
    EXPECT_GT(*shown.player().deadline - deadline, 3.0);
}

TEST(GifPreview, PlayOnAnEndedGifStartsOverOnAClearedCanvas) {
    ShownPlayer shown(animated_document(4, 2, {100, 100}), false);
    // A copy, since the decoder goes on drawing while the GIF plays.
    const std::vector<std::uint8_t> first(shown.player().decoder.frame().canvas.begin(),
                                          shown.player().decoder.frame().canvas.end());
    // A second outlasts a 100 ms frame. The limit of four rounds makes a player that never ends
    // fail the assertion below instead of hanging the test.
    for (int i = 0; i < 4 && !shown.player().ended; ++i) {
        shown.gui.state().time += 1.0;
        shown.frame();
    }
    ASSERT_TRUE(shown.player().ended);
    shown.gui.textures().clear_log();
    for (int i = 0; i < 3; ++i) {
        shown.gui.state().time += 1.0;
        shown.frame();
        EXPECT_FALSE(shown.requests.repaint_after);
    }
    EXPECT_EQ(shown.uploads(), 0);
    EXPECT_TRUE(shown.shows("Play"));

    ASSERT_TRUE(shown.click("Play"));
    EXPECT_FALSE(shown.player().ended);
    EXPECT_EQ(std::vector<std::uint8_t>(shown.player().decoder.frame().canvas.begin(),
                                        shown.player().decoder.frame().canvas.end()),
              first);
    EXPECT_GE(shown.uploads(), 1);
    // The restarted player must also schedule its second frame, not just show the first.
    shown.frame();
    EXPECT_TRUE(shown.requests.repaint_after);
}

TEST(GifPreview, ADecodeErrorDropsThePlayerWithItsTextureShowsTheErrorAndDisablesExport) {
    ShownPlayer shown(animated_document(4, 2, {100, 100}));
    shown.frame();
    ASSERT_TRUE(shown.find("Export")->enabled);
    ASSERT_TRUE(shown.player().texture);
    // The id is copied while the player lives, to ask the store for it after the player is gone.
    const TextureId texture = *shown.player().texture;
    // The same file without its trailer: both frames decode, and the read after the last one fails.
    std::vector<std::uint8_t> cut = *shown.player().bytes;
    cut.pop_back();
    const Shared<std::vector<std::uint8_t>> bytes(std::move(cut));
    auto damaged = GifPreview::create(bytes);
    ASSERT_TRUE(damaged);
    // Puts the new decoder on its first frame before the player takes it over, together with the
    // bytes it was created from.
    ASSERT_TRUE(damaged->next_frame());
    shown.player().bytes = bytes;
    shown.player().decoder = std::move(*damaged);

    // One second covers both 100 ms frames, so the update runs on to the read that fails.
    shown.gui.state().time += 1.0;
    shown.frame();
    EXPECT_FALSE(shown.gif().player);
    ASSERT_TRUE(shown.gif().message);
    EXPECT_EQ(shown.gui.textures().find(texture), nullptr);
    shown.frame();
    EXPECT_TRUE(shown.shows(*shown.gif().message)) << *shown.gif().message;
    EXPECT_FALSE(shown.shows("GIF preview"));
    EXPECT_FALSE(shown.find("Export")->enabled);
}

TEST(GifPreview, LinesBelowThePlayer) {
    {
        ShownPlayer shown(animated_document(4, 2, {100, 200}));
        EXPECT_TRUE(shown.shows(fmt::format("{} bytes", shown.player().bytes->size())));
        EXPECT_TRUE(shown.shows("Exact pixels \u00b7 lossless optimization"));
        EXPECT_FALSE(shown.shows("Timing adjusted to GIF's 10 ms steps (minimum 20 ms)."));
    }
    {
        // The delay of 25 ms is no multiple of 10 and has to be changed. One such frame is enough
        // for the line to appear, although the other's 100 ms fits.
        ShownPlayer shown(animated_document(4, 2, {25, 100}));
        EXPECT_TRUE(shown.shows("Timing adjusted to GIF's 10 ms steps (minimum 20 ms)."));
    }
}

}  // namespace
}  // namespace vorlatine
