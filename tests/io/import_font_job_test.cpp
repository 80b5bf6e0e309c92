/*
 * Follows a FontImportJob from creation to its final state, using small TrueType fonts built in
 * memory. Creation refuses bad settings, oversized files and bytes that are no outline font; what
 * passes becomes a job driven by repeated calls to step. Those calls first scan the code space in
 * 68 steps and then convert glyphs in batches of 64, the last of which hands over the Font. A
 * result or a failure finishes the job, and a further step fails with AlreadyFinished.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "io/import_runner.hpp"
#include "io/truetype_builder.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {
namespace {

using testing::Bytes;
using testing::rectangle;
using testing::run_import;
using testing::simple_glyph;
using testing::TrueTypeFont;

// A font mapping the printable ASCII characters, each to its own box glyph.
TrueTypeFont ascii_font() {
    TrueTypeFont font;
    std::map<std::uint32_t, std::uint16_t> mapping;
    // Characters 32 to 126 give 95 glyphs, and the step counts below rest on that number: 64 in a
    // first batch and 31 in a second. The space gets an empty glyph without an outline but is
    // still mapped, so it counts as an imported character.
    for (std::uint32_t c = 32; c < 127; ++c)
        mapping[c] = font.add_glyph(c == ' ' ? Bytes{} : simple_glyph({rectangle(100, 0, 500, 700)}), 600);
    font.map(mapping);
    return font;
}

// Takes the bytes by value and moves them into the Shared handle, so a caller that passes a
// variable keeps its own copy and can change it and try again.
std::expected<FontImportJob, FontImportError> create_job(Bytes bytes, FontImportSettings settings = {}) {
    return FontImportJob::create(Shared<Bytes>(std::move(bytes)), settings);
}

TEST(FontImportSettings, DefaultsAreEightBySixteenAtFourteenPixels) {
    const FontImportSettings settings;
    EXPECT_EQ(settings.cell_width, 8u);
    EXPECT_EQ(settings.cell_height, 16u);
    EXPECT_EQ(settings.pixel_height, 14.0f);
    EXPECT_EQ(settings.threshold, 128);
}

TEST(FontImportSettings, BadSettingsAreRefusedBeforeTheFileIsLookedAt) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one field and keeps the others valid, so a refusal points at that field. NaN
    // needs a row of its own, since every ordered comparison with it is false and a plain range
    // check can let it through.
    const std::vector<FontImportSettings> refused = {
        {8, 16, 0.0f, 128}, {8, 16, -1.0f, 128}, {8, 16, 256.5f, 128}, {8, 16, infinity, 128}, {8, 16, nan, 128},
        {65, 16, 14, 128},  {8, 65, 14, 128},    {0, 16, 14, 128},     {8, 0, 14, 128},        {8, 16, 14, 0},
    };
    for (const FontImportSettings& settings : refused) {
        // An oversized file of no font at all: the settings are refused first.
        auto job = create_job(Bytes(max_import_file_bytes + 1, 0), settings);
        ASSERT_FALSE(job) << settings.pixel_height;
        EXPECT_EQ(job.error().kind, FontImportError::BadSettings) << settings.cell_width << "x" << settings.cell_height;
    }
    // The accepted ends of the ranges. They need a real font, because create goes on to the file
    // once the settings pass.
    for (const FontImportSettings& settings : {FontImportSettings{8, 16, 256.0f, 128},
                                               FontImportSettings{1, 1, 0.01f, 1}, FontImportSettings{64, 64, 14, 255}})
        EXPECT_TRUE(create_job(ascii_font().build(), settings)) << settings.pixel_height;
}

TEST(FontImportJob, FileSizeIsCheckedBeforeParsing) {
    Bytes font = ascii_font().build();
    Bytes padded = font;
    padded.resize(max_import_file_bytes, 0);  // trailing bytes do not disturb the font
    EXPECT_TRUE(create_job(padded));
    padded.push_back(0);
    auto job = create_job(padded);
    ASSERT_FALSE(job);
    EXPECT_EQ(job.error().kind, FontImportError::FileTooLarge);
}

TEST(FontImportJob, FilesThatAreNoOutlineFontGiveNotAFont) {
    const std::string text = "vorlafont 1\nfont 8 8 0\n";
    Bytes without_outlines = ascii_font().build();
    // Renaming the glyf table leaves a font with neither TrueType nor CFF outlines.
    auto at = std::search(without_outlines.begin(), without_outlines.end(), std::begin("glyf"), std::end("glyf") - 1);
    std::copy_n("xxxx", 4, at);
    for (const Bytes& bytes : {Bytes(text.begin(), text.end()), Bytes{}, without_outlines}) {
        auto job = create_job(bytes);
        ASSERT_FALSE(job);
        EXPECT_EQ(job.error().kind, FontImportError::NotAFont);
    }
}

// The limits are spelled out inside the texts, so changing a limit means changing its sentence and
// this table too.
TEST(FontImportError, MessagesAreTheFixedSentences) {
    const std::vector<std::pair<FontImportError::Kind, std::string>> cases = {
        {FontImportError::BadSettings,
         "Use cells from 1 to 64 pixels, a finite pixel height above 0 and at most 256, and a threshold from 1 to "
         "255."},
        {FontImportError::FileTooLarge, "Font file exceeds the 16 MiB import limit."},
        {FontImportError::NotAFont, "This file is not a valid supported outline font."},
        {FontImportError::NoCharacters, "This font has no supported non-control Unicode characters."},
        {FontImportError::TooManyCharacters, "Font exceeds the 65536 character import limit."},
        {FontImportError::ResourceLimit,
         "Font exceeds an import resource limit (64 Mi pixels, or 1024 pixels per raster side). Try smaller cells "
         "or a smaller pixel height."},
        {FontImportError::CommandLimit,
         "Font exceeds the import limit of 8192 outline commands per glyph and 4 Mi in total, which no cell size or "
         "pixel height changes."},
        {FontImportError::PartLimit,
         "Font exceeds the import limit of 32 Ki glyph parts walked per glyph and 16 Mi in total, which no cell "
         "size or pixel height changes."},
        {FontImportError::CharacterMapLimit, "Font exceeds the import limit of 64 character maps."},
        {FontImportError::AlreadyFinished, "This import already finished."},
    };
    for (const auto& [kind, text] : cases) EXPECT_EQ(FontImportError{kind}.message(), text);
}

TEST(FontImportJob, StepsCountScanningThenOneStepPerSixtyFourGlyphs) {
    auto job = create_job(ascii_font().build());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->steps_done, 0u);
    // The number of batches is unknown until scanning ends, so the total starts as 68 scanning
    // steps plus one. With 95 characters it then becomes 68 + 2 = 70. The 68 is the code space of
    // 0x110000 code points cut into ranges of 16,384.
    EXPECT_EQ(job->steps_total, 69u);
    for (std::uint32_t i = 1; i <= 68; ++i) {
        auto step = job->step();
        ASSERT_TRUE(step.is_working()) << i;
        // Scanning reports the same work for each range, whether or not it holds mapped
        // characters; here only the first one does.
        EXPECT_EQ(step.work(), 16384u * 7);
        EXPECT_EQ(job->steps_done, i);
    }
    // 95 characters: two batches.
    EXPECT_EQ(job->steps_total, 70u);
    auto first_batch = job->step();
    ASSERT_TRUE(first_batch.is_working());
    EXPECT_EQ(job->steps_done, 69u);
    auto last_batch = job->step();
    ASSERT_TRUE(last_batch.is_done());
    EXPECT_EQ(job->steps_done, 70u);
    EXPECT_EQ(last_batch.result()->glyphs.size(), 95u);
    // 31 glyphs of 150 + commands + a quarter of the pixels touched.
    EXPECT_GT(last_batch.work(), 31u * (150 + 32));

    auto after = job->step();
    ASSERT_TRUE(after.is_failed());
    EXPECT_EQ(after.error().kind, FontImportError::AlreadyFinished);
}

// Too many character maps pass create and are found by the first step. That failure itself moves
// phase to FontImportFinished, so its kind is reported once.
TEST(FontImportJob, AFailureFinishesTheJob) {
    TrueTypeFont font = ascii_font();
    font.cmap.assign(65, font.cmap.front());
    auto job = create_job(font.build());
    ASSERT_TRUE(job);
    auto step = job->step();
    ASSERT_TRUE(step.is_failed());
    EXPECT_EQ(step.error().kind, FontImportError::CharacterMapLimit);
    EXPECT_TRUE(std::holds_alternative<FontImportFinished>(job->phase));
    EXPECT_EQ(job->step().error().kind, FontImportError::AlreadyFinished);
}

TEST(FontImportJob, AJobMovedMidwayAndLeftWithoutItsCallersBytesConvertsTheSame) {
    const auto expected = run_import(ascii_font().build()).result;
    ASSERT_TRUE(expected) << expected.error().debug();

    auto job = std::make_unique<FontImportJob>(*create_job(ascii_font().build()));
    // 68 scanning steps and the first batch of 64 glyphs, which leaves 31 glyphs for the step
    // after the move.
    for (int i = 0; i < 69; ++i) ASSERT_TRUE(job->step().is_working()) << i;
    // The runner moves jobs between owners; what the job reads must go with it.
    auto moved = std::make_unique<FontImportJob>(std::move(*job));
    job.reset();
    // Replaces the job's own handle as well: the last batch has to work from what the job keeps
    // elsewhere, not through this member.
    moved->bytes = Shared<Bytes>(Bytes(64, 0xFF));
    auto last = moved->step();
    ASSERT_TRUE(last.is_done());

    const Font& font = *last.result();
    ASSERT_EQ(font.glyphs.size(), (*expected)->glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        EXPECT_EQ(font.glyphs[i].character, (*expected)->glyphs[i].character) << i;
        EXPECT_EQ(*font.glyphs[i].bitmap, *(*expected)->glyphs[i].bitmap) << i;
    }
}

TEST(FontImportJob, SixtyFourCharacterMapsAreAllowed) {
    TrueTypeFont font = ascii_font();
    font.cmap.assign(64, font.cmap.front());
    auto run = run_import(font.build());
    ASSERT_TRUE(run.result) << run.result.error().debug();
    EXPECT_EQ((*run.result)->glyphs.size(), 95u);
}

}  // namespace
}  // namespace vorlatine
