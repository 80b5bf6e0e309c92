// The Export modal's state as the Export command builds it.
#include "vorlatine_app/dialogs/export/dialog.hpp"

#include <gtest/gtest.h>

#include "support/job_spawners.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/export.hpp"

namespace vorlatine {
namespace {

Document document_of(std::uint32_t columns, std::uint32_t rows, const Shared<Font>& font) {
    return *Document::create(columns, rows, font);
}

TEST(ExportDialog, SizesAndThumbnailFollowTheDocument) {
    const Shared<Font> font8 = builtin_fonts().front().font;  // 8 x 8 cells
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
    const ExportSettings settings{12, ExportFormat::Gif, false};
    ExportDialog dialog = ExportDialog::create(document, 0, settings);
    EXPECT_EQ(dialog.scale, 12u);
    EXPECT_EQ(dialog.format, ExportFormat::Gif);
    EXPECT_FALSE(dialog.gif.loop_gif);
    EXPECT_EQ(dialog.settings(), settings);
    EXPECT_FALSE(dialog.gif.job);
    EXPECT_FALSE(dialog.gif.requested);
    // Later edits of the document do not reach the snapshot.
    Cell cell;
    cell.glyph = CellGlyph{document.font->glyphs.front().id, 1};
    document.cel_mut(0, 0)->set(1, 1, cell);
    EXPECT_TRUE(dialog.gif.document->cel(0, 0)->at(1, 1).is_empty());
}

TEST(ExportDialog, TheTextPreviewHoldsTheFramesTextOrWhyNot) {
    Document document = document_of(5, 3, builtin_fonts().front().font);
    Cell cell;
    cell.glyph = CellGlyph{document.font->glyph_for_character(U'A')->id, 1};
    document.cel_mut(0, 0)->set(1, 0, cell);
    const ExportDialog dialog = ExportDialog::create(document, 0, ExportSettings{});
    ASSERT_TRUE(dialog.text_preview);
    EXPECT_EQ(*dialog.text_preview->text, " A\n");

    const ExportDialog no_frame = ExportDialog::create(document, 4, ExportSettings{});
    EXPECT_FALSE(no_frame.text_preview);
    EXPECT_EQ(no_frame.text_preview.error(), PngExportError{PngExportError::NoSuchFrame}.message());
    EXPECT_FALSE(no_frame.thumbnail);
}

TEST(GifExportState, StoppingKeepsTheCancelledJobUntilItsWorkerEnds) {
    Document document = document_of(4, 4, builtin_fonts().front().font);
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
    const auto first = std::get<Job<GifPreparation>::Running>(state.job->state()).shared;
    state.stop_preparation();
    EXPECT_FALSE(state.job);
    ASSERT_TRUE(state.stopped_job);
    EXPECT_TRUE(first->cancel.load());
    EXPECT_TRUE(state.stopped_job->is_running());

    state.job.emplace(make_job(spawner));
    const auto second = std::get<Job<GifPreparation>::Running>(state.job->state()).shared;
    const long holders = first.use_count();
    state.stop_preparation();
    EXPECT_TRUE(second->cancel.load());
    // The earlier stopped job was released in favour of the new one.
    EXPECT_EQ(first.use_count(), holders - 1);
    EXPECT_EQ(std::get<Job<GifPreparation>::Running>(state.stopped_job->state()).shared, second);
}

}  // namespace
}  // namespace vorlatine
