// The glyph editor: zoom, identity and use count, strokes as undo steps, erasing, the brush changing under a
// stroke, duplicating and its refusal.
#include "vorlatine_app/glyph_editor/glyph_editor.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "vorlatine_app/ui/placement.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The zoom is the smaller of two whole quotients, and at least 1. Across, it is room width / glyph
// width. Down, 88 points are taken off the room height, the rest is held between 64 and 240, and
// that is divided by the glyph height. For 8 x 16 in 232 x 100: 232 / 8 = 29 and 64 / 16 = 4, so
// 4. A 64 wide glyph in 10 points gives 0, raised to 1, and a NaN or negative width also ends at
// 1.
TEST(GlyphEditorZoom, WholePointsPerPixelInTheRoomLeft) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::uint32_t width, height;
        float room_width, room_height;
        std::uint32_t zoom;
    } cases[] = {
        {8, 16, 232, 400, 15},  // min(232 / 8, min(240, 312) / 16)
        // 12 points left below the grid count as 64
        {8, 16, 232, 100, 4},
        {8, 16, 232, 0, 4},
        // at most 240 points high
        {8, 8, 1000, 1000, 30},
        // a narrow panel
        {64, 64, 120, 400, 1},
        {64, 64, 10, 400, 1},
        {8, 16, nan, 400, 1},
        {8, 16, -50, 400, 1},
        // no room to tell: the least vertical room
        {8, 16, 232, nan, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyph_editor_zoom(c.width, c.height, c.room_width, c.room_height), c.zoom)
            << c.width << "x" << c.height << " in " << c.room_width << "x" << c.room_height;
}

// The id appears only when there is no character, so 65 is absent from the first text. The code
// point has at least four hex digits and grows when it needs more, as in U+1F600.
TEST(GlyphIdentity, CharacterAndCodePointOrTheId) {
    EXPECT_EQ(glyph_identity_text(65, U'A'), "A \u00b7 U+0041");
    EXPECT_EQ(glyph_identity_text(7, std::nullopt), "#7");
    EXPECT_EQ(glyph_identity_text(9, U'\u00e9'), "\u00e9 \u00b7 U+00E9");
    EXPECT_EQ(glyph_identity_text(9, U'\U0001F600'), "\U0001F600 \u00b7 U+1F600");
    // Characters that would break the line or show nothing: the code point alone.
    EXPECT_EQ(glyph_identity_text(1, U'\0'), "U+0000");
    EXPECT_EQ(glyph_identity_text(1, U'\n'), "U+000A");
    EXPECT_EQ(glyph_identity_text(1, U'\u0301'), "U+0301");
}

// An 8 x 16 font: glyph 1 'A' and glyph 7 without a character; the first cell of the canvas uses 'A'.
Session editor_session() {
    // A bitmap holds one byte per pixel, so 8 x 16 takes 128 of them, all clear here.
    Shared<Font> font = *Font::create(8, 16);
    static_cast<void>(Font::insert_glyph(font, 1, U'A', Bitmap(128)));
    static_cast<void>(Font::insert_glyph(font, 7, std::nullopt, Bitmap(128)));
    Session session = Session::create(*Document::create(16, 8, font));
    // Painting cell (0, 0) through the pointer gives glyph 1 its single use. The undo step this
    // leaves is cleared below, so that tests can count their own steps from zero.
    session.brush_glyph = 1;
    session.pointer_pressed(PointerButton::Left, 0, 0);
    session.pointer_released(PointerButton::Left, 0, 0);
    session.history.undo_steps.clear();
    return session;
}

// Keeps the session, editor state and window alive between frames, as the editor is drawn anew
// each frame and a stroke spans several of them.
struct EditorHarness {
    HeadlessGui gui;
    Session session = editor_session();
    GlyphEditorState state;
    NewGlyphWindow window;

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            // The width of 232 allows 29 points per pixel and the height is ample, so the 240
            // point cap decides: 240 / 16 = 15.
            fixed_area("editor-under-test", {232, 1000}, [&] { show_glyph_editor(ui, state, window, session); });
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    const Glyph& glyph(GlyphId id) const { return *session.document.font->glyph(id); }
    // Pixels lie row by row with a fixed width of 8, so this fits only fonts that are 8 wide.
    std::uint8_t pixel(GlyphId id, std::uint32_t x, std::uint32_t y) const { return (*glyph(id).bitmap)[x + y * 8]; }
    // The centre of glyph pixel (x, y) on the grid of the last frame.
    Vec2 at(std::uint32_t x, std::uint32_t y) const {
        // The position comes from the last drawn frame, so a test must run a frame before it asks
        // for one.
        const ProbedWidget* grid = gui.probe().find("Glyph pixels");
        EXPECT_NE(grid, nullptr);
        if (grid == nullptr) return {};
        // The zoom is read back from the drawn grid: 120 / 8 = 15. Adding half a pixel aims at the
        // centre, so pixel (3, 5) is 52.5 points right of and 82.5 below the grid's corner, well
        // away from its neighbours.
        const float zoom = grid->rect.width() / 8;
        return {grid->rect.min.x + zoom * (float(x) + 0.5f), grid->rect.min.y + zoom * (float(y) + 0.5f)};
    }
    void press(Vec2 p, MouseButton button = MouseButton::Primary) {
        // The pointer moves to the spot in the same frame, so the press does not land with the
        // pointer still elsewhere.
        frame({PointerMoved{p.x, p.y}, PointerButtonEvent{p.x, p.y, button, true, {}}});
    }
    void move(Vec2 p) { frame({PointerMoved{p.x, p.y}}); }
    void release(Vec2 p, MouseButton button = MouseButton::Primary) {
        frame({PointerButtonEvent{p.x, p.y, button, false, {}}});
    }
    bool shows(std::string_view text) const { return gui.probe().find(text) != nullptr; }
};

TEST(GlyphEditorGrid, FifteenPointsPerPixelIdentityAndUses) {
    EditorHarness editor;
    editor.frame();
    const ProbedWidget* grid = editor.gui.probe().find("Glyph pixels");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rect.width(), 120);  // zoom 15: 240 / 16
    EXPECT_EQ(grid->rect.height(), 240);
    EXPECT_TRUE(editor.shows("A \u00b7 U+0041"));
    EXPECT_TRUE(editor.shows("1 uses"));
    EXPECT_TRUE(editor.shows("Edits update every use in the drawing."));
    // Glyph 7 has no character and no cell uses it, hence its id and a count of 0 in the next
    // frame.
    editor.session.brush_glyph = 7;
    editor.frame();
    EXPECT_TRUE(editor.shows("#7"));
    EXPECT_TRUE(editor.shows("0 uses"));
    editor.session.brush_glyph.reset();
    editor.frame();
    EXPECT_TRUE(editor.shows("Select a glyph to edit its pixels."));
    EXPECT_FALSE(editor.shows("Glyph pixels"));
    EXPECT_TRUE(editor.shows("New glyph"));
}

TEST(GlyphEditorStroke, PressDragReleaseIsOneUndoStep) {
    EditorHarness editor;
    editor.frame();
    editor.press(editor.at(0, 0));
    // The pointer jumps from pixel 0 to pixel 3, so pixels 1 and 2 are set only because the stroke
    // joins the two positions with a line.
    editor.move(editor.at(3, 0));
    editor.move(editor.at(3, 5));
    EXPECT_EQ(editor.pixel(1, 2, 0), 1);  // a frame shows its own stroke
    editor.release(editor.at(3, 5));
    EXPECT_FALSE(editor.session.gesture.has_value());
    EXPECT_FALSE(editor.state.stroke_button);
    ASSERT_EQ(editor.session.history.undo_steps.size(), 1u);
    for (std::uint32_t x = 0; x <= 3; ++x) EXPECT_EQ(editor.pixel(1, x, 0), 1) << x;
    for (std::uint32_t y = 0; y <= 5; ++y) EXPECT_EQ(editor.pixel(1, 3, y), 1) << y;
    // A single undo has to clear the whole row, although the stroke was drawn over several frames.
    editor.session.undo();
    for (std::uint32_t x = 0; x <= 3; ++x) EXPECT_EQ(editor.pixel(1, x, 0), 0) << x;
}

TEST(GlyphEditorStroke, TheSecondaryButtonErasesAndAStrokeThatChangesNothingLeavesNoStep) {
    EditorHarness editor;
    editor.frame();
    editor.press(editor.at(1, 1), MouseButton::Secondary);  // already clear
    editor.release(editor.at(1, 1), MouseButton::Secondary);
    EXPECT_TRUE(editor.session.history.undo_steps.empty());
    editor.press(editor.at(1, 1));
    editor.move(editor.at(4, 1));
    editor.release(editor.at(4, 1));
    // Pixels 1 to 4 of the row are set by now. Erasing 2 and 3 leaves both ends, which shows that
    // the secondary button clears just what it passes over.
    editor.press(editor.at(2, 1), MouseButton::Secondary);
    editor.move(editor.at(3, 1));
    editor.release(editor.at(3, 1), MouseButton::Secondary);
    // One step for drawing and one for erasing; the first stroke, on a clear pixel, added none.
    EXPECT_EQ(editor.session.history.undo_steps.size(), 2u);
    EXPECT_EQ(editor.pixel(1, 1, 1), 1);
    EXPECT_EQ(editor.pixel(1, 2, 1), 0);
    EXPECT_EQ(editor.pixel(1, 3, 1), 0);
    EXPECT_EQ(editor.pixel(1, 4, 1), 1);
}

TEST(GlyphEditorStroke, DraggingFarOutsideDrawsTowardsTheClampedPixelInsideOnly) {
    EditorHarness editor;
    editor.frame();
    editor.press(editor.at(0, 3));
    // Far to the right, x is clamped to column 7. The height stays at the centre of row 3, so the
    // line is level and fills all eight pixels of that row.
    editor.move({100000, editor.at(0, 3).y});
    editor.release({100000, editor.at(0, 3).y});
    for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(editor.pixel(1, x, 3), 1) << x;
    EXPECT_EQ(editor.session.history.undo_steps.size(), 1u);
}

TEST(GlyphEditorStroke, ANewBrushGlyphWhileTheButtonIsHeldEndsTheStrokeThatFrame) {
    EditorHarness editor;
    editor.frame();
    editor.press(editor.at(0, 0));
    editor.move(editor.at(2, 0));
    // The brush changes between two frames, so the next frame finds the button still held but
    // another glyph selected. It must close the stroke on glyph 1 without drawing the move to (4,
    // 0) on either glyph.
    editor.session.brush_glyph = 7;
    editor.move(editor.at(4, 0));
    EXPECT_FALSE(editor.session.gesture.has_value());
    EXPECT_FALSE(editor.state.stroke_button);
    EXPECT_EQ(editor.session.history.undo_steps.size(), 1u);
    EXPECT_EQ(editor.pixel(1, 2, 0), 1);
    EXPECT_EQ(editor.pixel(1, 3, 0), 0);
    EXPECT_EQ(editor.pixel(7, 4, 0), 0);  // the held button does not start a stroke on the new glyph
    // The stroke has already ended, so letting go of the button must not record a second step.
    editor.release(editor.at(4, 0));
    EXPECT_EQ(editor.session.history.undo_steps.size(), 1u);
}

TEST(GlyphEditorUseCount, KeptAcrossTheEditorsPixelEditsAndCountedAgainAfterOtherChanges) {
    EditorHarness editor;
    editor.frame();
    ASSERT_TRUE(editor.state.use_count_cache);
    // A marker count: had a pixel edit made it count again, the marker would be gone.
    editor.state.use_count_cache->uses = 12345;
    editor.press(editor.at(0, 0));
    editor.move(editor.at(5, 5));
    editor.release(editor.at(5, 5));
    editor.frame();
    EXPECT_GT(editor.session.change_counter, 0u);
    EXPECT_TRUE(editor.shows("12345 uses"));
    // A cell painted with the glyph changes the count.
    editor.session.pointer_pressed(PointerButton::Left, 1, 0);
    editor.session.pointer_released(PointerButton::Left, 1, 0);
    editor.frame();
    EXPECT_TRUE(editor.shows("2 uses"));
    editor.session.undo();
    editor.frame();
    EXPECT_TRUE(editor.shows("1 uses"));
}

TEST(GlyphEditorDuplicate, MovesTheBrushToTheCopyAndTheDrawingKeepsTheOriginal) {
    EditorHarness editor;
    editor.frame();
    // A pixel is set first so that the copy can be told from a blank glyph.
    editor.press(editor.at(2, 2));
    editor.release(editor.at(2, 2));
    ASSERT_TRUE(editor.gui.click("Duplicate glyph", editor.body()));
    ASSERT_TRUE(editor.session.brush_glyph);
    const GlyphId copy = *editor.session.brush_glyph;
    EXPECT_NE(copy, 1u);
    // The copy gets no character; 'A' stays with glyph 1, so the editor names the copy by its id.
    EXPECT_FALSE(editor.glyph(copy).character);
    EXPECT_EQ(editor.pixel(copy, 2, 2), 1);
    editor.frame();
    EXPECT_TRUE(editor.shows(fmt::format("#{}", copy)));
    EXPECT_TRUE(editor.shows("0 uses"));
    // The painted cell still refers to glyph 1, which is why the copy starts with 0 uses.
    EXPECT_EQ(editor.session.current_cel()->at(0, 0).glyph->id, 1u);
}

TEST(GlyphEditorDuplicate, AFullFontShowsItsRefusal) {
    Shared<Font> font = *Font::create(1, 1);
    // Ids 0 to 65535 are all taken, so there is none left for a copy. Glyphs of 1 x 1 keep such a
    // font small.
    for (GlyphId id = 0; id < 65536; ++id) static_cast<void>(Font::insert_glyph(font, id, std::nullopt, Bitmap(1)));
    EditorHarness editor;
    editor.session = Session::create(*Document::create(4, 4, font));
    editor.session.brush_glyph = 5;
    editor.frame();
    ASSERT_TRUE(editor.gui.click("Duplicate glyph", editor.body()));
    // A refused copy leaves both the brush and the font as they were.
    EXPECT_EQ(editor.session.brush_glyph, 5u);
    EXPECT_EQ(editor.session.document.font->glyphs.size(), 65536u);
    // The refusal is stored in the window's error, yet the editor panel shows it: the harness
    // draws nothing else.
    EXPECT_EQ(editor.window.error, "a font holds at most 65536 glyphs");
    EXPECT_TRUE(editor.shows("a font holds at most 65536 glyphs"));
}

TEST(GlyphEditorHeader, NewGlyphEndsTheStrokeAndOpensTheWindowCleared) {
    EditorHarness editor;
    // Leftovers of an earlier use, which opening the window has to clear.
    editor.window.character = "x";
    editor.window.error = "old";
    editor.frame();
    // The stroke is begun on the session directly, so a gesture is open when the button is
    // clicked.
    ASSERT_TRUE(editor.session.begin_glyph_stroke(1, 0, 0, 1));
    ASSERT_TRUE(editor.gui.click("New glyph", editor.body()));
    EXPECT_FALSE(editor.session.gesture.has_value());
    EXPECT_TRUE(editor.window.open);
    EXPECT_TRUE(editor.window.character.empty());
    EXPECT_FALSE(editor.window.error);
    // The open stroke is finished and kept as an undo step, not thrown away.
    EXPECT_EQ(editor.session.history.undo_steps.size(), 1u);
}

}  // namespace
}  // namespace vorlatine
