// Starting and restarting an outline-font conversion.
#include <gtest/gtest.h>

#include "support/font_files.hpp"
#include "support/job_spawners.hpp"
#include "vorlatine_app/dialogs/fonts/window.hpp"

namespace vorlatine {
namespace {

// Reads the installed DejaVu Sans Mono file again on each call, so two conversions do not share a
// buffer.
Shared<std::vector<std::uint8_t>> dejavu_bytes() {
    return Shared<std::vector<std::uint8_t>>(testing::packaged_font_bytes(testing::dejavu_sans_mono));
}

// Throws if the job is not running. The returned pointer keeps the cancel flag alive after the
// window has replaced the job, which is when the tests read it.
std::shared_ptr<JobShared> shared_of(Job<FontImportJob>& job) {
    return std::get<Job<FontImportJob>::Running>(job.state()).shared;
}

// The spawner keeps job bodies until a test runs them, so a conversion stays unfinished for as
// long as the test needs. Declared first, it is destroyed after the window.
struct Conversion : ::testing::Test {
    testing::HoldingSpawner spawner;
    FontsWindow window;
};

// Starting without a source must return before it clears anything: the message and the candidate
// from earlier stay.
TEST_F(Conversion, WithoutASourceNothingHappens) {
    window.message = "kept";
    window.candidate = testing::font_with(8, 8, "A");
    window.start_conversion(spawner);
    EXPECT_EQ(window.message, "kept");
    EXPECT_TRUE(window.candidate);
    EXPECT_FALSE(window.pending_settings);
    EXPECT_TRUE(spawner.bodies.empty());
}

// Choosing a source drops the previous candidate and message at once, before the job has produced
// anything. The copied settings record what the job was started with.
TEST_F(Conversion, ASourceStartsAJobWithACopyOfTheSettings) {
    window.candidate = testing::font_with(8, 8, "A");
    window.message = "old";
    window.set_conversion_source("DejaVuSansMono", dejavu_bytes(), spawner);
    ASSERT_TRUE(window.conversion);
    EXPECT_EQ(window.name, "DejaVuSansMono");
    EXPECT_FALSE(window.candidate);
    EXPECT_FALSE(window.message);
    EXPECT_EQ(window.pending_settings, window.settings);
    EXPECT_EQ(spawner.bodies.size(), 1u);
}

// Bad settings and unreadable bytes are both refused before a job is spawned. The pending settings
// still hold the refused width of 0.
TEST_F(Conversion, ARefusedStartLeavesNoJobNoCandidateAndKeepsTheRefusedSettings) {
    window.settings.cell_width = 0;
    window.set_conversion_source("DejaVuSansMono", dejavu_bytes(), spawner);
    EXPECT_FALSE(window.conversion);
    EXPECT_FALSE(window.candidate);
    ASSERT_TRUE(window.message);
    EXPECT_EQ(window.pending_settings->cell_width, 0u);
    EXPECT_TRUE(spawner.bodies.empty());

    // A valid width again, so that only the bytes can be the reason for the second refusal.
    window.settings.cell_width = 8;
    window.set_conversion_source("junk", Shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(100, 7)), spawner);
    EXPECT_EQ(window.message, "This file is not a valid supported outline font.");
    EXPECT_FALSE(window.conversion);
}

// Here the font and settings are fine and only the spawn fails; the system's own reason is
// appended to the message.
TEST_F(Conversion, ASpawnFailureIsReported) {
    testing::FailingSpawner failing;
    window.set_conversion_source("DejaVuSansMono", dejavu_bytes(), failing);
    EXPECT_FALSE(window.conversion);
    EXPECT_FALSE(window.candidate);
    EXPECT_EQ(window.message, "Could not start font conversion: Resource temporarily unavailable");
}

TEST_F(Conversion, ASecondFontCancelsTheFirstAndOnlyItsResultArrives) {
    window.set_conversion_source("first", dejavu_bytes(), spawner);
    // Fetched before the second font replaces the job, as the window gives no way to reach the
    // first one afterwards.
    const auto first = shared_of(*window.conversion);
    // The height of 12 marks the second job, so the font received below can be told from one made
    // by the first.
    window.settings.cell_height = 12;
    window.set_conversion_source("second", dejavu_bytes(), spawner);
    EXPECT_TRUE(first->cancel.load());
    ASSERT_EQ(spawner.bodies.size(), 2u);
    // The first worker sees its cancel flag and ends without a word; the second converts.
    (*spawner.bodies[0])();
    (*spawner.bodies[1])();
    // Both bodies ran on the test's own thread, so the result is already waiting in the channel
    // and one read without blocking is enough.
    auto& running = std::get<Job<FontImportJob>::Running>(window.conversion->state());
    std::optional<Job<FontImportJob>::Message> message;
    ASSERT_EQ(running.receiver.try_receive(message), MessageChannel<Job<FontImportJob>::Message>::Status::Message);
    const auto* done = std::get_if<JobDone<Shared<Font>>>(&*message);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->result->cell_height, 12u);
    EXPECT_EQ(window.name, "second");
}

// Starting again needs no new source, since the window kept the bytes it was given.
TEST_F(Conversion, UpdatePreviewStartsAgainAndStopsAFontRead) {
    window.set_conversion_source("DejaVuSansMono", dejavu_bytes(), spawner);
    const auto first = shared_of(*window.conversion);
    // A file read that never runs, because the spawner only holds it; the empty path is therefore
    // not opened.
    window.font_read.emplace(
        FontRead{*spawn_job(FontFileLoad::create(std::make_shared<const std::string>("")), spawner), "x"});
    window.start_conversion(spawner);
    EXPECT_TRUE(first->cancel.load());
    EXPECT_FALSE(window.font_read);
    EXPECT_TRUE(window.conversion);
}

}  // namespace
}  // namespace vorlatine
