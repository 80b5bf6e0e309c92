// The Fonts window's layout: sizes, what shows in which state, and what its controls do.
#include "vorlatine_app/dialogs/fonts/layout.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <set>

#include "support/font_files.hpp"
#include "support/job_spawners.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine {
namespace {

// The cases fix the chrome at 110 points and the floor at 220. A window of 330 gives exactly 220,
// 331 gives 331 - 110 = 221, and 1000 gives 890. At 300 the difference would be 190, so the floor
// applies, as it does at 0, where the difference is negative.
TEST(FontsBodyHeight, TheWindowHeightLessTheChromeButNeverBelow220) {
    const std::pair<float, float> cases[] = {{300, 220}, {330, 220}, {331, 221}, {1000, 890}, {0, 220}};
    for (const auto& [window, body] : cases) EXPECT_FLOAT_EQ(fonts_body_height(window), body) << window;
}

TEST(ShownMessage, LongMessagesAreCutOnACharacterBoundary) {
    EXPECT_EQ(shown_message("line 3: bad"), "line 3: bad");
    const std::string long_text = "line 1: " + std::string(390, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    const std::string shown = shown_message(long_text);
    // The ellipsis is three bytes in UTF-8 and is added after the cut, so the limit covers the
    // kept text without it.
    EXPECT_LE(shown.size(), max_shown_message_bytes + 3);
    EXPECT_TRUE(shown.ends_with("\u2026"));
    EXPECT_TRUE(is_valid_utf8(shown));
}

// The driver goes before the window: the window's glyph atlases free their textures in its store.
template <int height>
struct FramesOfHeight : ::testing::Test {
    HeadlessGui gui{1240, height};
    // The document starts with the first built-in font. Tests that need a visible change of font
    // therefore pick window.builtin[1].
    Session session = Session::create(*Document::create(10, 4, builtin_fonts().front().font));
    FontsWindow window;
    bool fit = false;
    FontsWindowRequest request = FontsWindowRequest::None;
    testing::HoldingSpawner spawner;

    void SetUp() override {
        // The window starts with the document's own font as candidate, so Apply is available at
        // once. One test calls this again between its passes to get the same starting point.
        window.open = true;
        window.builtin = load_builtin_fonts();
        window.candidate = session.document.font;
        window.name = "Document font";
    }
    // The window's frame as the editor runs it: its layout as the body of its modal layer.
    FontsWindowRequest update(UiContext& ui) {
        return window.update(ui, [&](FontsWindowRequest& asked, bool& close) {
            show_fonts_window(ui, window, asked, session, fit, close);
        });
    }
    HeadlessGui::Body body() {
        // Each frame overwrites request, so after several frames it holds only the last answer. A
        // test that must catch a request from an earlier frame needs a body of its own.
        return [this](UiContext& ui) { request = update(ui); };
    }
    // Several frames by default, because Dear ImGui lays out partly from sizes measured in the
    // frame before. A single frame may not show the settled layout.
    void frames(int count = 3) {
        for (int i = 0; i < count; ++i) gui.frame(body());
    }
    // Looks only at what the latest frame drew: null means that no widget with this exact label
    // was in it. Tests use that to prove a control is hidden.
    const ProbedWidget* find(std::string_view label) const { return gui.probe().find(label); }
    std::set<std::string> labels() const {
        // The labels are copied out, so sets taken in different states can be merged after later
        // frames have replaced the probe's widgets.
        std::set<std::string> all;
        for (const ProbedWidget& widget : gui.probe().widgets()) all.insert(widget.label);
        return all;
    }
    // DejaVu Sans Mono, or the bytes given, converted on a worker the spawner holds.
    void use_outline_source(std::optional<std::vector<std::uint8_t>> bytes = std::nullopt) {
        // A failed ASSERT returns from this helper only, not from the test that called it. Callers
        // that must stop wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(testing::installed(testing::dejavu_sans_mono));
        if (!bytes) bytes = testing::packaged_font_bytes(testing::dejavu_sans_mono);
        // The spawner stores the worker's body instead of running it, so the conversion stays in
        // progress until the test calls deliver_conversion() or lose_conversion().
        window.set_conversion_source("DejaVuSansMono", Shared<std::vector<std::uint8_t>>(std::move(*bytes)), spawner);
        ASSERT_TRUE(window.conversion);
    }
    // The held worker runs to its end, and the window's next frame takes what it sent.
    void deliver_conversion() {
        // Runs the newest held body on the test's own thread. The result is then waiting when the
        // frame below looks for it, so there is no timing to wait for.
        ASSERT_FALSE(spawner.bodies.empty());
        (*spawner.bodies.back())();
        gui.frame(body());
        ASSERT_FALSE(window.conversion);
    }
    // The held worker goes without sending anything.
    void lose_conversion() {
        // Destroying the held body unrun ends the worker's side of the job. The next frame must
        // notice this and drop the conversion instead of waiting for it.
        spawner.bodies.clear();
        gui.frame(body());
        ASSERT_FALSE(window.conversion);
    }
};

using FontsWindowFrames = FramesOfHeight<820>;
using ShortFontsWindow = FramesOfHeight<300>;

// With the program's theme, as the window shows the Fonts window.
template <int height>
struct ThemedFontsWindow : FramesOfHeight<height> {
    void SetUp() override {
        // The theme goes on before any frame is drawn, since its spacing decides how tall the
        // content is and so whether a scroll bar appears. The this-> is needed because the base
        // class depends on the template parameter.
        apply_theme(this->gui.gui());
        FramesOfHeight<height>::SetUp();
    }
    // Whether the area of the last frame had a vertical scroll bar: the frame "fonts" or one of its child areas,
    // which Dear ImGui names "<parent>/<id>_<8 hex digits>".
    bool scrolls(std::string_view name) const {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(this->gui.gui());
        const ImGuiWindow* area = nullptr;
        for (const ImGuiWindow* window : this->gui.gui()->Windows) {
            const std::string_view found(window->Name);
            // The 9 is the underscore plus eight hex digits. "fonts/fonts-body" has 16 characters,
            // so its child area's name has 25. For "fonts" the length must be 14 with an
            // underscore at index 5, so the body's name, with a slash there, does not pass for the
            // outer frame.
            const bool child = found.size() == name.size() + 9 && found.starts_with(name) && found[name.size()] == '_';
            if (found == name || child) area = window;
        }
        // A missing area yields false, which alone would satisfy an EXPECT_FALSE on the result.
        // The EXPECT_NE below makes a wrong or changed name fail the test instead.
        const bool bar = area != nullptr && area->ScrollbarY;
        ImGui::SetCurrentContext(previous);
        EXPECT_NE(area, nullptr) << name;
        return bar;
    }
    // An outline font open and converted and a library of fonts: a body taller than the window.
    void check_only_the_body_scrolls() {
        // The paths need not exist: the entries are only listed here, and six rows add height to
        // the body.
        for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"})
            this->window.library.push_back({name, std::string("/nowhere/") + name + ".vorlafont"});
        std::vector<std::uint8_t> bytes = testing::packaged_font_bytes(testing::dejavu_sans_mono);
        ASSERT_FALSE(bytes.empty());
        testing::ImmediateSpawner spawner;
        this->window.set_conversion_source("DejaVuSansMono", Shared<std::vector<std::uint8_t>>(std::move(bytes)),
                                           spawner);
        this->frames();
        // These three checks are preconditions. Without a finished conversion and its long list of
        // glyphs, the body might be short enough to fit, and the scroll checks would prove
        // nothing.
        ASSERT_FALSE(this->window.conversion);
        ASSERT_TRUE(this->window.candidate);
        ASSERT_GT((*this->window.candidate)->glyphs.size(), 100u);
        EXPECT_TRUE(scrolls("fonts/fonts-body"));
        EXPECT_FALSE(scrolls("fonts"));
    }
};

using DefaultSizedFontsWindow = ThemedFontsWindow<820>;
using SmallestFontsWindow = ThemedFontsWindow<560>;

TEST_F(DefaultSizedFontsWindow, OnlyTheBodyScrolls) { check_only_the_body_scrolls(); }
TEST_F(SmallestFontsWindow, OnlyTheBodyScrolls) { check_only_the_body_scrolls(); }

// At 300 points the body height rule is already at its floor, since 300 - 110 = 190 is less than
// 220. This is the case where the heading or the bottom row would be the first to be pushed out of
// view.
TEST_F(ShortFontsWindow, TheHeadingAndTheApplyRowStayInView) {
    frames();
    for (const char* label : {"Fonts", "Apply font", "Cancel", "Built-in library"}) {
        const ProbedWidget* widget = find(label);
        ASSERT_NE(widget, nullptr) << label;
        EXPECT_GE(widget->rect.min.y, 0) << label;
        EXPECT_LE(widget->rect.max.y, 300) << label;
    }
    EXPECT_FLOAT_EQ(window.content_size.first, fonts_window_width);
    EXPECT_GE(window.content_size.second, min_fonts_body_height);
}

TEST_F(FontsWindowFrames, TheWindowIs460PointsWide) {
    frames();
    // The literal pins the width itself, where the short window's test only compares with the
    // constant. The row check below then makes sure a font row does not stretch past it.
    EXPECT_FLOAT_EQ(window.content_size.first, 460);
    const ProbedWidget* row = find(builtin_fonts().front().name);
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->rect.width(), 460);
}

TEST_F(FontsWindowFrames, YourFontsShowsOnlyWithALibrary) {
    frames();
    EXPECT_EQ(find("Your fonts"), nullptr);
    // The list is read again in each frame, so assigning it between frames is enough. The file
    // does not exist, which shows that a row needs only the entry.
    window.library = {{"Mine", "/nowhere/Mine.vorlafont"}};
    frames();
    EXPECT_NE(find("Your fonts"), nullptr);
    EXPECT_NE(find("Mine"), nullptr);
}

TEST_F(FontsWindowFrames, WithoutASourceNoConversionControls) {
    frames();
    for (const char* label : {"Cell", "Cell width", "Cell height", "Type size", "Ink threshold", "Update preview",
                              "All supported printable characters are imported. Pixels outside the cell are clipped."})
        EXPECT_EQ(find(label), nullptr) << label;
    ASSERT_NE(find("Open font\u2026"), nullptr);
    EXPECT_TRUE(find("Open font\u2026")->enabled);
    // Apply works without a source because the candidate is still the document's font from
    // SetUp().
    EXPECT_TRUE(find("Apply font")->enabled);
}

TEST_F(FontsWindowFrames, DuringAConversionOpenAndUpdateAreDisabledAndTheSpinnerShows) {
    use_outline_source();
    frames();
    ASSERT_NE(find("Converting font\u2026"), nullptr);
    EXPECT_FALSE(find("Open font\u2026")->enabled);
    EXPECT_FALSE(find("Update preview")->enabled);
    EXPECT_FALSE(find("Apply font")->enabled);
    // Apply is disabled here because a run is in progress, not because settings changed, so the
    // stale note must stay away. The text about reading belongs to the other job, font_read, and
    // must not appear for a conversion.
    EXPECT_EQ(find("Update the preview to apply these settings."), nullptr);
    EXPECT_EQ(find("Reading font\u2026"), nullptr);
}

TEST_F(FontsWindowFrames, TheStaleNoteFollowsTheSettings) {
    use_outline_source();
    deliver_conversion();
    frames();
    EXPECT_EQ(find("Update the preview to apply these settings."), nullptr);
    EXPECT_TRUE(find("Apply font")->enabled);
    // The preview was made at the default height of 16. 17 makes it stale, and going back to 16
    // below makes it current again, so the note must come from comparing the settings with those
    // of the preview, not from a flag set on editing.
    window.settings.cell_height = 17;
    frames();
    EXPECT_NE(find("Update the preview to apply these settings."), nullptr);
    EXPECT_FALSE(find("Apply font")->enabled);
    window.settings.cell_height = 16;
    frames();
    EXPECT_EQ(find("Update the preview to apply these settings."), nullptr);
}

TEST_F(FontsWindowFrames, SettingsEditedDuringARunKeepApplyDisabledAfterIt) {
    use_outline_source();
    // Edited after the worker started, so the run still uses width 8. When it ends,
    // preview_settings says 8 while settings says 9, and the result must not count as current.
    window.settings.cell_width = 9;
    deliver_conversion();
    frames();
    ASSERT_TRUE(window.preview_settings);
    EXPECT_EQ(window.preview_settings->cell_width, 8u);
    EXPECT_FALSE(find("Apply font")->enabled);
    EXPECT_NE(find("Update the preview to apply these settings."), nullptr);
}

TEST_F(FontsWindowFrames, EveryTextOfTheWindowAppears) {
    // No single state shows every text, so labels are gathered from four: idle after the save
    // click, converting, converted with stale settings, and reading a font file.
    std::set<std::string> seen;
    frames();
    ASSERT_TRUE(gui.click("Save document font", body()));
    frames();
    seen.merge(labels());
    use_outline_source();
    frames();
    seen.merge(labels());
    deliver_conversion();
    ASSERT_TRUE(window.candidate);
    const std::string glyph_count =
        fmt::format("{} glyphs \u00b7 8 \u00d7 16 pixels", (*window.candidate)->glyphs.size());
    // Changing the threshold after the conversion makes the preview stale, which brings up the
    // note about updating it.
    window.settings.threshold = 100;
    frames();
    seen.merge(labels());
    // The spawner holds this job too, so the read never finishes and its progress text stays up
    // while the frames run. The empty text is never parsed.
    window.font_read.emplace(
        FontRead{*spawn_job(FontFileLoad::create(std::make_shared<const std::string>("")), spawner), "x"});
    frames();
    seen.merge(labels());
    for (const char* text :
         {"Fonts",
          "Built-in library",
          "Open font\u2026",
          ".vorlafont, .ttf, .otf",
          "Cell",
          "\u00d7",
          "Type size",
          "Ink threshold",
          "Update preview",
          "Update the preview to apply these settings.",
          "All supported printable characters are imported. Pixels outside the cell are clipped.",
          "Converting font\u2026",
          "Reading font\u2026",
          "Save document font",
          "Name",
          "Add to library",
          "Export .vorlafont\u2026",
          "Apply font",
          "Cancel",
          "DejaVuSansMono",
          glyph_count.c_str(),
          "Matching characters change throughout the drawing.\nUnmatched glyphs are kept and fitted to the new cell "
          "size."})
        EXPECT_TRUE(seen.contains(text)) << text;
}

// DejaVu Sans Mono with its character map renamed away: the font opens, and its conversion fails on the worker.
std::vector<std::uint8_t> without_character_map(std::vector<std::uint8_t> font) {
    // The table count is a big-endian 16-bit number at bytes 4 and 5: 0x00 0x12 gives 18. Data
    // shorter than 6 bytes counts as no tables, so the loop below does not run.
    const std::size_t tables = font.size() >= 6 ? std::size_t{font[4]} << 8 | font[5] : 0;
    // Table records are 16 bytes each from offset 12, with the tag in the first four: records
    // start at 12, 28, 44 and so on. Changing the last letter turns "cmap" into "cmax" and leaves
    // all offsets and lengths as they were. The second bound keeps a truncated directory from
    // being read past its end.
    for (std::size_t record = 12; record < 12 + 16 * tables && record + 4 <= font.size(); record += 16)
        if (std::string_view(reinterpret_cast<const char*>(&font[record]), 4) == "cmap") font[record + 3] = 'x';
    return font;
}

TEST_F(FontsWindowFrames, AConversionThatFailsOrLosesItsWorkerShowsWhyAndOffersNothingToApply) {
    for (const bool lost : {false, true}) {
        // Puts the document font and its name back before each pass, so the second does not start
        // from the empty candidate the first one left. In the first pass it repeats what the test
        // framework has just done.
        SetUp();
        std::vector<std::uint8_t> font = testing::packaged_font_bytes(testing::dejavu_sans_mono);
        ASSERT_NO_FATAL_FAILURE(use_outline_source(lost ? std::move(font) : without_character_map(std::move(font))));
        frames();
        if (lost) {
            ASSERT_NO_FATAL_FAILURE(lose_conversion());
        } else {
            ASSERT_NO_FATAL_FAILURE(deliver_conversion());
        }
        frames();
        // The two endings must give different messages: a lost worker sent no reason, so the
        // window supplies a general one, while a failed conversion reports its own.
        const char* why =
            lost ? "Font conversion could not finish." : "This font has no supported non-control Unicode characters.";
        EXPECT_NE(find(why), nullptr) << why;
        EXPECT_FALSE(window.candidate) << why;
        EXPECT_FALSE(find("Apply font")->enabled) << why;
        EXPECT_EQ(find("Converting font\u2026"), nullptr) << why;
    }
}

TEST_F(FontsWindowFrames, PickingABuiltInFontMakesItTheCandidateAndDropsTheSource) {
    use_outline_source();
    // An old message is set so that the check at the end shows the click clears it.
    window.message = "old";
    frames();
    const BuiltinFont& second = window.builtin[1];
    ASSERT_TRUE(gui.click(second.name, body()));
    EXPECT_TRUE(testing::same_font(window.candidate, second.font));
    EXPECT_EQ(window.name, second.name);
    EXPECT_FALSE(window.source);
    // The worker is still held and has not run, so picking a font must drop the conversion itself
    // and not wait for its result.
    EXPECT_FALSE(window.conversion);
    EXPECT_FALSE(window.message);
}

TEST_F(FontsWindowFrames, ApplyingTheDocumentsOwnFontMakesNoStepFitsAndCloses) {
    // The candidate is the very font the document has, so applying it must leave the revision
    // alone and open no undo step. The view is still fitted and the window still closes.
    const auto revision = session.history.revision;
    frames();
    ASSERT_TRUE(gui.click("Apply font", body()));
    EXPECT_EQ(session.history.revision, revision);
    EXPECT_FALSE(session.history.open_step);
    EXPECT_TRUE(fit);
    EXPECT_FALSE(window.open);
}

TEST_F(FontsWindowFrames, ApplyingABuiltInFontReplacesTheDocumentsFont) {
    frames();
    const BuiltinFont& other = window.builtin[1];
    ASSERT_TRUE(gui.click(other.name, body()));
    ASSERT_TRUE(gui.click("Apply font", body()));
    EXPECT_EQ(session.document.font->cell_width, other.font->cell_width);
    EXPECT_EQ(session.document.font->cell_height, other.font->cell_height);
    EXPECT_FALSE(window.open);
}

TEST_F(FontsWindowFrames, OpenFontAsksForAFileAndAMessageIsShownAsItStands) {
    // Both parts are traps for Dear ImGui: "%s" would be read as a format directive, and a label's
    // text is hidden from "##" on. Finding the whole line shows that neither happened.
    window.message = "line 4: unexpected %s ##token";
    frames();
    EXPECT_NE(find("line 4: unexpected %s ##token"), nullptr);
    ASSERT_TRUE(gui.click("Open font\u2026", [this](UiContext& ui) {
        // A click spans several frames and the request comes back in just one of them. Keeping
        // only answers other than None stops a later frame from wiping it out.
        if (const auto asked = update(ui); asked != FontsWindowRequest::None) request = asked;
    }));
    EXPECT_EQ(request, FontsWindowRequest::OpenFontFile);
}

}  // namespace
}  // namespace vorlatine
