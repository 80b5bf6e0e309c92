// The Export modal's state as the Export command builds it.
#include "vorlatine_app/dialogs/export/dialog.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/export_dialog.hpp"
#include "support/job_spawners.hpp"
#include "vorlatine_app/dialogs/export/gif_export_state.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/export.hpp"

namespace vorlatine {
namespace {

// The checks build an export dialog from a small document and look at it in three ways: its state
// right after ExportDialog::create, the handling of stopped jobs in GifExportState, and the drawn
// dialog, which ShownExportDialog runs frame by frame and clicks. A drawn dialog moves on only
// when a frame is run, so many checks depend on how many frames came before them. The spawner
// passed in decides what becomes of a GIF preparation: it is held back, finished at once or
// refused. Scale, format and looping are the settings that travel from the dialog into the
// preparation and the final answer.
Document document_of(std::uint32_t columns, std::uint32_t rows, const Shared<Font>& font) {
    return *Document::create(columns, rows, font);
}

// Pixel sizes are cells times cell size, so 80 x 25 cells of 8 x 8 make 640 x 200. The thumbnail
// keeps the proportions and is only ever shrunk here: 640 x 200 is halved to 320 x 100, while 80 x
// 80 stays as it is.
TEST(ExportDialog, SizesAndThumbnailFollowTheDocument) {
    const Shared<Font> font8 = builtin_fonts().front().font;  // 8 x 8 cells
    // A font whose cells are not square, so that the native and the square cell shape give
    // different widths; with 8 x 8 cells both would agree.
    Shared<Font> tall = *Font::create(4, 12);
    (void)Font::insert_glyph(tall, 0, U'#', Bitmap(48, 1));
    struct Case {
        const char* what;
        Document document;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t thumbnail_width;
        std::uint32_t thumbnail_height;
    };
    // Square cells take the font's height as their width: 10 columns of 12 pixels make 120, where
    // the native 4 pixel columns make 40. The height stays 3 x 12 = 36 in both.
    Document square = document_of(10, 3, tall);
    square.cell_shape = CellShape::Square;
    Case cases[] = {
        {"80 x 25 of 8 x 8", document_of(80, 25, font8), 640, 200, 320, 100},
        {"10 x 10 of 8 x 8", document_of(10, 10, font8), 80, 80, 80, 80},
        {"native 4 x 12 cells", document_of(10, 3, tall), 40, 36, 40, 36},
        {"square 4 x 12 cells", std::move(square), 120, 36, 120, 36},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportDialog dialog = ExportDialog::create(c.document, 0, ExportSettings{});
        EXPECT_EQ(dialog.width, c.width);
        EXPECT_EQ(dialog.height, c.height);
        ASSERT_TRUE(dialog.thumbnail);
        EXPECT_EQ(dialog.thumbnail->width, c.thumbnail_width);
        EXPECT_EQ(dialog.thumbnail->height, c.thumbnail_height);
    }
}

TEST(ExportDialog, TakesTheSettingsAndItsOwnSnapshot) {
    Document document = document_of(6, 2, builtin_fonts().front().font);
    // The values stand in the order scale, format, looping. Settings that leave PNG and looping
    // make a dialog that ignores what it is given stand out.
    const ExportSettings settings{12, ExportFormat::Gif, false};
    ExportDialog dialog = ExportDialog::create(document, 0, settings);
    EXPECT_EQ(dialog.scale, 12u);
    EXPECT_EQ(dialog.format, ExportFormat::Gif);
    EXPECT_FALSE(dialog.gif->loop_gif);
    // settings() puts the three values together again from the dialog and its GIF state, so what
    // went in must come out equal.
    EXPECT_EQ(dialog.settings(), settings);
    // Even with GIF chosen, building the dialog starts no work; the first preparation comes with a
    // drawn frame.
    EXPECT_FALSE(dialog.gif->job);
    EXPECT_FALSE(dialog.gif->requested);
    // Later edits of the document do not reach the snapshot.
    Cell cell;
    // Which glyph it is does not matter, only that the cell is no longer empty in the document and
    // still is in the snapshot.
    cell.glyph = CellGlyph{document.font->glyphs.front().id, 1};
    document.cel_mut(0, 0)->set(1, 1, cell);
    EXPECT_TRUE(dialog.gif->document->cel(0, 0)->at(1, 1).is_empty());
}

// The text keeps the blank before a character but drops blanks after the last one and empty rows
// below it: an A in the second column of a 5 x 3 frame gives a space, the A and one line end.
TEST(ExportDialog, TheTextPreviewHoldsTheFramesTextOrWhyNot) {
    Document document = document_of(5, 3, builtin_fonts().front().font);
    Cell cell;
    cell.glyph = CellGlyph{document.font->glyph_for_character(U'A')->id, 1};
    document.cel_mut(0, 0)->set(1, 0, cell);
    const ExportDialog dialog = ExportDialog::create(document, 0, ExportSettings{});
    ASSERT_TRUE(dialog.text_preview);
    EXPECT_EQ(*dialog.text_preview->text, " A\n");

    // The document has a single frame, so index 4 names none. The dialog is built all the same,
    // with the reason in place of the text and no thumbnail.
    const ExportDialog no_frame = ExportDialog::create(document, 4, ExportSettings{});
    EXPECT_FALSE(no_frame.text_preview);
    EXPECT_EQ(no_frame.text_preview.error(), PngExportError{PngExportError::NoSuchFrame}.message());
    EXPECT_FALSE(no_frame.thumbnail);
}

TEST(GifExportState, StoppingKeepsTheCancelledJobUntilItsWorkerEnds) {
    Document document = document_of(4, 4, builtin_fonts().front().font);
    // Each job gets a clone of the document of its own. The holding spawner keeps the worker's
    // body without running it, so the job stays running for as long as the test needs.
    auto make_job = [&](testing::HoldingSpawner& spawner) {
        auto job =
            spawn_job(GifPreparation(*GifExportJob::create(Shared<Document>(document.clone()), 1, true)), spawner);
        EXPECT_TRUE(job);
        return std::move(*job);
    };
    testing::HoldingSpawner spawner;
    GifExportState state;
    state.stop_preparation();  // nothing runs: nothing happens
    EXPECT_FALSE(state.stopped_job);

    state.job.emplace(make_job(spawner));
    // This handle on the job's shared state outlives the move of the job into stopped_job, which
    // lets the test read the cancel flag and count the holders later.
    const auto first = std::get<Job<GifPreparation>::Running>(state.job->state()).shared;
    state.stop_preparation();
    EXPECT_FALSE(state.job);
    ASSERT_TRUE(state.stopped_job);
    EXPECT_TRUE(first->cancel.load());
    // Cancelling only raises a flag for the worker to notice. As its body has not run, the job
    // still counts as running.
    EXPECT_TRUE(state.stopped_job->is_running());

    state.job.emplace(make_job(spawner));
    const auto second = std::get<Job<GifPreparation>::Running>(state.job->state()).shared;
    // The count is compared with itself later, so the test need not know how many parties hold the
    // state, only that stopping the second job removes exactly one of them.
    const long holders = first.use_count();
    state.stop_preparation();
    EXPECT_TRUE(second->cancel.load());
    // The earlier stopped job was released in favour of the new one.
    EXPECT_EQ(first.use_count(), holders - 1);
    // There is room for one stopped job, and the latest takes it.
    EXPECT_EQ(std::get<Job<GifPreparation>::Running>(state.stopped_job->state()).shared, second);
}

using testing::blank_document;
using testing::ShownExportDialog;

// 80 x 25 cells of 8 x 8 at scale 3 make 1920 x 600. Comparing against the format checks both
// sides: the size and the scale field must show for PNG and GIF and must be absent for text, which
// has no pixels.
TEST(ExportDialogShow, HeadingAndPixelSizeFollowTheFormatAndScale) {
    testing::HoldingSpawner spawner;
    const Document document = blank_document(80, 25);
    struct Case {
        ExportFormat format;
        const char* heading;
    };
    for (const Case c : {Case{ExportFormat::Png, "Export PNG"}, Case{ExportFormat::Gif, "Export GIF"},
                         Case{ExportFormat::Txt, "Export text"}}) {
        SCOPED_TRACE(c.heading);
        ShownExportDialog shown(document, {3, c.format, true}, spawner);
        shown.frame();
        EXPECT_TRUE(shown.shows(c.heading));
        EXPECT_EQ(shown.shows("1920 \u00d7 600 pixels"), c.format != ExportFormat::Txt);
        EXPECT_EQ(shown.shows("Scale"), c.format != ExportFormat::Txt);
    }
}

TEST(ExportDialogShow, PngLimitCountsPixelsIn64Bits) {
    EXPECT_TRUE(png_export_fits(8192, 8192, 1));  // exactly 67,108,864
    // One row more than the limit allows: 8192 pixels too many.
    EXPECT_FALSE(png_export_fits(8192, 8193, 1));
    // The scale counts on both sides, so doubling it makes four times the pixels.
    EXPECT_FALSE(png_export_fits(8192, 8192, 2));
    // Products that wrap in 32 bits are still far too large.
    EXPECT_FALSE(png_export_fits(65536, 65536, 1));
    // Each scaled side is about 2^38, so the full product lies near 2^76, beyond even 64 bits, and
    // still has to be refused.
    EXPECT_FALSE(png_export_fits(0xFFFFFFFFu, 0xFFFFFFFFu, 64));
}

TEST(ExportDialogShow, TooLargeImageDisablesExportAndMissingPreviewDoesNot) {
    testing::HoldingSpawner spawner;
    // 1024 cells of 8 pixels give a side of 8192, so scale 1 lies exactly on the limit and scale 2
    // is beyond it.
    const Document large = blank_document(1024, 1024);
    ShownExportDialog shown(large, {1, ExportFormat::Png, true}, spawner);
    shown.frame();
    EXPECT_TRUE(shown.shows("8192 \u00d7 8192 pixels"));
    EXPECT_FALSE(shown.shows("This image is too large. Reduce the scale or canvas size."));
    ASSERT_TRUE(shown.find("Export"));
    EXPECT_TRUE(shown.find("Export")->enabled);
    // The field is set directly; the size, the warning and the button follow when the next frame
    // is drawn.
    shown.dialog().scale = 2;
    shown.frame();
    EXPECT_TRUE(shown.shows("16384 \u00d7 16384 pixels"));
    // The warning stands under the size and the preview, above the buttons.
    const ProbedWidget* size = shown.find("16384 \u00d7 16384 pixels");
    const ProbedWidget* warning = shown.find("This image is too large. Reduce the scale or canvas size.");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(warning, nullptr);
    EXPECT_GE(warning->rect.min.y, size->rect.max.y);
    // The preview may be missing without failing the test; if it is drawn, the warning must stand
    // below it.
    if (const ProbedWidget* preview = shown.find("PNG preview")) {
        EXPECT_GE(warning->rect.min.y, preview->rect.max.y);
    }
    EXPECT_LE(warning->rect.max.y, shown.find("Export")->rect.min.y);
    EXPECT_FALSE(shown.find("Export")->enabled);
    // The scale has to stay editable, since lowering it is one of the two ways out that the
    // warning names.
    EXPECT_TRUE(shown.find("Scale")->enabled);
    // Either the click is refused or it goes through without an answer; both are accepted.
    EXPECT_FALSE(shown.click("Export") && shown.answer);

    // The frame does not exist: no thumbnail, yet the PNG export is offered.
    ShownExportDialog unavailable(blank_document(4, 4), {2, ExportFormat::Png, true}, spawner, 3);
    unavailable.frame();
    EXPECT_TRUE(unavailable.shows("Preview unavailable"));
    EXPECT_FALSE(unavailable.shows("PNG preview"));
    EXPECT_TRUE(unavailable.find("Export")->enabled);
}

// The preview shows the scaled image at its own size until it meets a box of 320 x 200, then
// shrinks it in proportion. 80 x 25 cells are 640 wide at scale 1 already and stop at the width,
// giving 320 x 100. 10 x 10 cells grow from 80 to 160, and at scale 3 their 240 is cut to the
// height of 200.
TEST(ExportDialogShow, PngPreviewGrowsWithTheScaleUpToItsBox) {
    testing::HoldingSpawner spawner;
    struct Case {
        std::uint32_t columns, rows, scale;
        float width, height;
    };
    const Case cases[] = {
        {80, 25, 1, 320, 100}, {80, 25, 2, 320, 100}, {80, 25, 7, 320, 100},  {10, 10, 1, 80, 80},
        {10, 10, 2, 160, 160}, {10, 10, 3, 200, 200}, {10, 10, 64, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows << " at " << c.scale);
        ShownExportDialog shown(blank_document(c.columns, c.rows), {c.scale, ExportFormat::Png, true}, spawner);
        shown.frame();
        const ProbedWidget* preview = shown.find("PNG preview");
        ASSERT_TRUE(preview);
        EXPECT_FLOAT_EQ(preview->rect.width(), c.width);
        EXPECT_FLOAT_EQ(preview->rect.height(), c.height);
        EXPECT_EQ(shown.created("png-preview"), 1);
    }
}

TEST(ExportDialogShow, FormatChangesKeepThePngPreviewAndDropTheGif) {
    testing::ImmediateSpawner spawner;
    ShownExportDialog shown(blank_document(6, 3), {1, ExportFormat::Png, true}, spawner);
    shown.frame();
    ASSERT_EQ(shown.created("png-preview"), 1);
    ASSERT_TRUE(shown.click("GIF"));
    EXPECT_EQ(shown.dialog().format, ExportFormat::Gif);
    // Two frames are enough for the player to stand: the spawner ends the job at once, and a later
    // frame takes up its result.
    shown.frame();
    shown.frame();
    ASSERT_TRUE(shown.gif().player);
    EXPECT_TRUE(shown.find("Export")->enabled);
    EXPECT_EQ(spawner.started, 1);

    ASSERT_TRUE(shown.click("PNG"));
    EXPECT_EQ(shown.dialog().format, ExportFormat::Png);
    // Leaving GIF clears the player and both records of the settings, so that coming back counts
    // as a first request.
    EXPECT_FALSE(shown.gif().player);
    EXPECT_FALSE(shown.gif().requested);
    EXPECT_FALSE(shown.gif().started);
    EXPECT_EQ(shown.created("png-preview"), 1);  // not made again
    // The dialog no longer holds the thumbnail, so the PNG preview could not be made from it a
    // second time and has to be kept across format changes.
    EXPECT_FALSE(shown.dialog().thumbnail);

    // Back in GIF: prepared anew at once, as no stopped job waits.
    ASSERT_TRUE(shown.click("GIF"));
    EXPECT_EQ(spawner.started, 2);
}

// A change takes three frames here: the first drops the old player and notes the new settings, the
// second starts the preparation, the third has the new player.
TEST(ExportDialogShow, ALoopChangeStartsANewPreparationOneFrameLater) {
    testing::ImmediateSpawner spawner;
    ShownExportDialog shown(blank_document(6, 3), {1, ExportFormat::Gif, true}, spawner);
    shown.frame();
    shown.frame();
    ASSERT_TRUE(shown.gif().player);
    ASSERT_EQ(spawner.started, 1);

    shown.gif().loop_gif = false;
    shown.frame();
    EXPECT_FALSE(shown.gif().player);
    EXPECT_EQ(spawner.started, 1);
    EXPECT_TRUE(shown.shows("Preparing GIF\u2026"));
    // No input would bring the next frame by itself, so the dialog has to ask for it, or the
    // preparation would never start.
    EXPECT_TRUE(shown.requests.repaint_after);
    shown.frame();
    EXPECT_EQ(spawner.started, 2);
    ASSERT_TRUE(shown.gif().started);
    // started records the settings the preparation was begun with, which is how the test sees that
    // the new loop value reached it.
    EXPECT_FALSE(shown.gif().started->loop);
    shown.frame();
    ASSERT_TRUE(shown.gif().player);
    EXPECT_FALSE(shown.gif().player->decoder.loops());
}

// A preparation for changed settings waits for a frame that finds them as the frame before left
// them. Scales 2 to 9 each differ from the last, so eight frames start nothing; the next one finds
// 9 again and starts a single job for it.
TEST(ExportDialogShow, NoPreparationStartsWhileTheScaleKeepsChanging) {
    testing::ImmediateSpawner spawner;
    ShownExportDialog shown(blank_document(6, 3), {1, ExportFormat::Gif, true}, spawner);
    shown.frame();
    ASSERT_EQ(spawner.started, 1);
    for (std::uint32_t scale = 2; scale < 10; ++scale) {
        shown.dialog().scale = scale;  // as a drag of the field does
        shown.frame();
    }
    EXPECT_EQ(spawner.started, 1);
    shown.frame();
    EXPECT_EQ(spawner.started, 2);
    EXPECT_EQ(shown.gif().started->scale, 9u);
}

TEST(ExportDialogShow, PreparationStatusLines) {
    const Document document = blank_document(6, 3);
    {
        testing::HoldingSpawner spawner;
        ShownExportDialog shown(document, {1, ExportFormat::Gif, true}, spawner);
        shown.frame();
        ASSERT_TRUE(shown.gif().job);
        const JobProgress progress = shown.gif().job->progress();
        // The total is read from the job, so the test does not fix how many steps a preparation
        // has.
        EXPECT_TRUE(shown.shows(fmt::format("Preparing GIF\u2026 0 / {}", progress.steps_total)));
        EXPECT_FALSE(shown.find("Export")->enabled);
        // The worker ends without a message.
        spawner.bodies.clear();
        shown.frame();
        EXPECT_TRUE(shown.shows("GIF preparation could not finish."));
        EXPECT_FALSE(shown.gif().job);
        EXPECT_FALSE(shown.find("Export")->enabled);
    }
    {
        testing::FailingSpawner spawner;
        ShownExportDialog shown(document, {1, ExportFormat::Gif, true}, spawner);
        shown.frame();
        // The ending is the system's text for EAGAIN, the error a thread that cannot be created
        // reports.
        EXPECT_TRUE(shown.shows("Could not start GIF export: Resource temporarily unavailable"));
        shown.frame();  // the same settings are not tried again
        EXPECT_TRUE(shown.shows("Could not start GIF export: Resource temporarily unavailable"));
    }
}

TEST(ExportDialogShow, ExportAndCancelAnswer) {
    testing::ImmediateSpawner spawner;
    const Document document = blank_document(6, 3);
    {
        ShownExportDialog shown(document, {5, ExportFormat::Png, true}, spawner);
        shown.frame();
        ASSERT_TRUE(shown.click("Export"));
        ASSERT_TRUE(shown.answer);
        EXPECT_EQ(std::get<AppAction::ExportPng>(*shown.answer).scale, 5u);
    }
    {
        ShownExportDialog shown(document, {1, ExportFormat::Gif, true}, spawner);
        shown.frame();
        shown.frame();
        ASSERT_TRUE(shown.click("Export"));
        ASSERT_TRUE(shown.answer);
        // The addresses are compared, not the contents: the answer hands on the very buffer the
        // player shows, so what is saved is what was previewed, with no second encoding.
        EXPECT_EQ(&*std::get<AppAction::ExportGif>(*shown.answer).bytes, &*shown.gif().player->bytes);
    }
    {
        // An empty frame still exports its (empty) text.
        ShownExportDialog shown(document, {1, ExportFormat::Txt, true}, spawner);
        shown.frame();
        ASSERT_TRUE(shown.click("Export"));
        ASSERT_TRUE(shown.answer);
        EXPECT_EQ(*std::get<AppAction::ExportText>(*shown.answer).text, "");
    }
    {
        ShownExportDialog shown(document, {1, ExportFormat::Txt, true}, spawner);
        shown.frame();
        ASSERT_TRUE(shown.click("Cancel"));
        ASSERT_TRUE(shown.answer);
        EXPECT_TRUE(std::holds_alternative<AppAction::Dismiss>(*shown.answer));
    }
}

}  // namespace
}  // namespace vorlatine
