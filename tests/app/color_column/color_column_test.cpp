// The colour column in the main window: palette grid, target swatches, Writes toggles, fill scope and the
// shared-swatch edit.
#include "vorlatine_app/color_column/color_column.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/color_column_window.hpp"
#include "vorlatine_app/color_column/color_picker.hpp"

namespace vorlatine {
namespace {

// The fixture drives the colour column through simulated input: it looks a widget up by its label,
// sends pointer or key events in separate frames, then runs one more frame so the outcome is
// drawn. Tests prepare the session or the picker state directly, run frames, and check both the
// stored data and the widgets last drawn. A change made directly to the session needs a frame
// before a lookup can show it. Palette edits follow one path: a double click opens them, the
// picker previews live, and Done, Cancel or Escape ends them.
struct ColorColumn : testing::ColorColumnWindow {
    void click(std::string_view label, MouseButton button = MouseButton::Primary) {
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // line.
        ASSERT_TRUE(window.click(label, button)) << label;
        window.frame();
    }
    void double_click(std::string_view label) {
        const ProbedWidget* widget = find(label);
        ASSERT_NE(widget, nullptr) << label;
        // The point is fixed before the first press, so both clicks land on the same spot even if
        // the first one moves the layout.
        const Vec2 at = widget->rect.center();
        window.frame({PointerMoved{at.x, at.y}});
        // A press and its release go in separate frames, so the widget sees the button go down and
        // come up twice.
        for (int i = 0; i < 2; ++i) {
            window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
            window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
        }
        window.frame();
    }
    // A drag across the picker's square from one fraction of it to another.
    void drag_in_square(Vec2 from, Vec2 to) {
        const ProbedWidget* square = find("Saturation and value");
        ASSERT_NE(square, nullptr);
        // The rectangle is copied before more frames run, so the drag keeps the geometry it began
        // with.
        const Rect r = square->rect;
        // Fractions run from the top left: {0.8, 0.3} is 80% across and 30% down the square.
        const auto at = [&](Vec2 f) { return Vec2{r.min.x + f.x * r.width(), r.min.y + f.y * r.height()}; };
        const Vec2 a = at(from), b = at(to);
        window.frame({PointerMoved{a.x, a.y}});
        window.frame({PointerButtonEvent{a.x, a.y, MouseButton::Primary, true, {}}});
        window.frame({PointerMoved{b.x, b.y}});
        window.frame({PointerButtonEvent{b.x, b.y, MouseButton::Primary, false, {}}});
        window.frame();
    }
    void escape() {
        window.frame(testing::MainWindow::key(Key::Escape));
        window.frame();
    }
    std::size_t undo_steps() const { return session.history.undo_steps.size(); }
};

// The add square takes the place after the last entry, so its row is the length divided by eight
// and its column the remainder: 15 entries put it in row 1, column 7, and 64 start row 8.
TEST_F(ColorColumn, TheGridHoldsEightItemsARowWithAddColorLast) {
    struct Case {
        std::size_t length;
        std::size_t add_row;
        std::size_t add_column;
    };
    for (const Case c : {Case{64, 8, 0}, Case{0, 0, 0}, Case{5, 0, 5}, Case{8, 1, 0}, Case{15, 1, 7}}) {
        session.document.palette = default_palette();
        session.document.palette.resize(c.length);
        window.frame();
        // ImGui sizes a window's content from the frame before, so the layout is read after a
        // second frame.
        window.frame();
        const ProbedWidget* add = find("Add color");
        ASSERT_NE(add, nullptr) << c.length;
        // Entry 0's square, or where it would be, is the grid's top left.
        const Vec2 origin = c.length > 0 ? find("Color 0")->rect.min : add->rect.min;
        EXPECT_EQ(add->rect.min.x, origin.x + c.add_column * palette_swatch_size) << c.length;
        EXPECT_EQ(add->rect.min.y, origin.y + c.add_row * palette_swatch_size) << c.length;
        // Entries count from 0, so a label carrying the length itself would be one square too
        // many.
        EXPECT_EQ(find(fmt::format("Color {}", c.length)), nullptr) << c.length;
        if (c.length > 0) {
            EXPECT_NE(find(fmt::format("Color {}", c.length - 1)), nullptr);
        }
    }
}

TEST_F(ColorColumn, OnlyThePaletteRowsInViewAreBuilt) {
    // At eight a row this is 8192 rows, far more than the palette's visible height can hold.
    session.document.palette.assign(65536, Rgb{1, 2, 3});
    window.frame();
    window.frame();
    std::size_t swatches = 0;
    // Each comparison adds 0 or 1, so the sum counts the palette squares drawn in the last frame.
    for (const ProbedWidget& widget : window.gui.probe().widgets()) swatches += widget.label.starts_with("Color ");
    EXPECT_NE(find("Color 0"), nullptr);
    // The add square follows the last entry, so it is far below the visible rows.
    EXPECT_EQ(find("Add color"), nullptr);
    // The two extra rows allow for ones partly cut off at the top and bottom of the view.
    EXPECT_LE(swatches, palette_columns * (palette_max_height / palette_swatch_size + 2));
    // The lower bound keeps the test from passing when almost nothing is drawn.
    EXPECT_GE(swatches, palette_columns * 12);
}

TEST_F(ColorColumn, EntryZerosHoverText) {
    EXPECT_EQ(swatch_hover_text(default_palette()[0]),
              "#2e222f \u00b7 click: paint the active color \u00b7 right-click: background \u00b7 double-click: edit");
}

TEST_F(ColorColumn, AClickPaintsTheTargetAndARightClickSetsTheBackgroundWhateverTheTarget) {
    // A picked colour is set first, so the click has one to clear when it chooses a palette entry.
    session.picked_glyph_color = Rgb{1, 2, 3};
    click("Color 7");
    EXPECT_EQ(session.glyph_color, 7u);
    EXPECT_EQ(session.picked_glyph_color, std::nullopt);

    session.picked_background_color = Rgb{1, 2, 3};
    click("Color 4", MouseButton::Secondary);
    EXPECT_EQ(session.background_color, 4u);
    EXPECT_EQ(session.picked_background_color, std::nullopt);
    // The right click changes neither the glyph colour nor the target.
    EXPECT_EQ(session.glyph_color, 7u);
    EXPECT_EQ(state.target, ColorTarget::GlyphColor);

    // With the target moved, the same plain click on a swatch now writes the background and leaves
    // the glyph colour at 7.
    click("Background color");
    EXPECT_EQ(state.target, ColorTarget::Background);
    click("Color 9");
    EXPECT_EQ(session.background_color, 9u);
    EXPECT_EQ(session.glyph_color, 7u);
    click("Color 2", MouseButton::Secondary);
    EXPECT_EQ(session.background_color, 2u);
    EXPECT_EQ(state.target, ColorTarget::Background);

    click("No background");
    EXPECT_EQ(session.background_color, std::nullopt);
    EXPECT_EQ(session.picked_background_color, std::nullopt);
}

TEST_F(ColorColumn, SwapColorsExchangesTheBrushColours) {
    struct Case {
        std::optional<ColorId> background;
        std::optional<Rgb> picked_glyph, picked_background;
        ColorId glyph_after;
        std::optional<ColorId> background_after;
        std::optional<Rgb> picked_glyph_after, picked_background_after;
    };
    const Rgb red{255, 0, 0};
    // The glyph index starts at 9 in each row, and a picked colour travels with its side. In the
    // third row the background has a picked red but no index: red moves to the glyph, which keeps
    // index 9, and the background takes 9 as well.
    const Case cases[] = {
        {3, {}, {}, 3, 9, {}, {}},
        {std::nullopt, {}, {}, 9, std::nullopt, {}, {}},  // nothing to swap
        {std::nullopt, {}, red, 9, 9, red, {}},
        {3, red, {}, 3, 9, {}, red},
    };
    for (const Case& c : cases) {
        // All four fields are set again for each row, because the previous swap has changed them.
        session.glyph_color = 9;
        session.background_color = c.background;
        session.picked_glyph_color = c.picked_glyph;
        session.picked_background_color = c.picked_background;
        window.frame();
        click("Swap colors");
        EXPECT_EQ(session.glyph_color, c.glyph_after);
        EXPECT_EQ(session.background_color, c.background_after);
        EXPECT_EQ(session.picked_glyph_color, c.picked_glyph_after);
        EXPECT_EQ(session.picked_background_color, c.picked_background_after);
    }
}

// The button is the command's: it hands Swap colors to the slot, and running it stops playback as its key does.
TEST_F(ColorColumn, TheSwapButtonRunsItsCommandWhichStopsPlayback) {
    session.glyph_color = 9;
    session.background_color = 3;
    window.editor().workspace.timeline.playback.playing = true;
    // The window's own click is used here instead of the helper, so the command slot is read
    // before another frame runs.
    ASSERT_TRUE(window.click("Swap colors"));
    EXPECT_EQ(window.command, Command::SwapColors);
    EXPECT_EQ(session.glyph_color, 3u);
    EXPECT_EQ(session.background_color, 9u);
    EXPECT_FALSE(window.editor().workspace.timeline.playback.playing);
}

TEST_F(ColorColumn, TheLastWritesToggleOnCannotTurnOff) {
    struct Case {
        Writes before;
        std::string_view toggle;
        Writes after;
    };
    // The three flags are glyph, color and background, in that order. Turning off the only one
    // still on is refused, as in the third row, while turning another on is accepted, as in the
    // last.
    const Case cases[] = {
        {{true, true, true}, "Writes glyph", {false, true, true}},
        {{false, true, true}, "Writes color", {false, false, true}},
        {{false, false, true}, "Writes background", {false, false, true}},
        {{true, false, false}, "Writes glyph", {true, false, false}},
        {{false, true, false}, "Writes color", {false, true, false}},
        {{false, false, true}, "Writes glyph", {true, false, true}},
    };
    for (const Case& c : cases) {
        session.writes = c.before;
        // A notice is put up before each click, so its absence afterwards shows that the click
        // cleared it.
        session.erase_hint = EraseHint{};
        window.frame();
        click(c.toggle);
        EXPECT_EQ(session.writes, c.after) << c.toggle;
        // Only a flip makes the erase notice stale.
        EXPECT_EQ(session.erase_hint.has_value(), c.after == c.before) << c.toggle;
    }
}

TEST_F(ColorColumn, TheFillSectionShowsOnlyWhileAFillToolIsChosen) {
    EXPECT_EQ(find("Touching cells"), nullptr);
    // The right tool alone is enough to bring the section up.
    session.right_tool = Tool::Fill;
    window.frame();
    ASSERT_NE(find("Touching cells"), nullptr);
    ASSERT_NE(find("All frames"), nullptr);
    // Filling all frames is on offer only once the scope is Everywhere.
    EXPECT_FALSE(find("All frames")->enabled);
    click("Everywhere");
    EXPECT_TRUE(session.fill_scope.everywhere);
    EXPECT_TRUE(find("All frames")->enabled);
    click("All frames");
    EXPECT_TRUE(session.fill_scope.all_frames);
    click("Touching cells");
    // Going back to touching cells keeps the all-frames choice stored, although its control is now
    // disabled.
    EXPECT_EQ(session.fill_scope, (FillScope{false, true}));
    EXPECT_FALSE(find("All frames")->enabled);

    // Fill is taken off the right button first, so the section can only be there because of the
    // left one.
    session.right_tool = Tool::Eraser;
    session.set_left_tool(Tool::Fill);
    window.frame();
    EXPECT_NE(find("Everywhere"), nullptr);
    session.set_left_tool(Tool::Pencil);
    window.frame();
    EXPECT_EQ(find("Everywhere"), nullptr);
}

TEST_F(ColorColumn, EditSharedSwatchNeedsAPaletteTarget) {
    ASSERT_NE(find("Edit shared swatch"), nullptr);
    EXPECT_TRUE(find("Edit shared swatch")->enabled);
    // A picked colour belongs to no palette entry, so there is no shared swatch to edit.
    session.picked_glyph_color = Rgb{1, 2, 3};
    window.frame();
    EXPECT_FALSE(find("Edit shared swatch")->enabled);
    click("Background color");
    // A background without an index is the other case with nothing to edit.
    session.background_color.reset();
    window.frame();
    EXPECT_FALSE(find("Edit shared swatch")->enabled);
    session.background_color = 4;
    window.frame();
    click("Edit shared swatch");
    ASSERT_TRUE(session.palette_edit.has_value());
    EXPECT_EQ(session.palette_edit->index, 4u);
    // While an edit is open, its button is gone.
    EXPECT_EQ(find("Edit shared swatch"), nullptr);
}

// A 1024 x 1024 drawing in one swatch gives the longest count a drawing can have; the line wraps inside the
// column instead of running past its edge.
TEST_F(ColorColumn, ALongUseCountWrapsInsideTheColumn) {
    // 1024 x 1024 gives 1048576 cells, and the loops below set each of them to swatch 3.
    Document large = *Document::create(1024, 1024, session.document.font);
    Grid& cel = *large.cel_mut(0, 0);
    for (std::uint32_t y = 0; y < 1024; ++y)
        for (std::uint32_t x = 0; x < 1024; ++x) cel.set(x, y, Cell{{}, 3});
    window.editor().document.session = Session::create(std::move(large));
    window.frame();
    double_click("Color 3");
    ASSERT_TRUE(session.palette_edit.has_value());
    const ProbedWidget* count = find("1048576 cells use this swatch");
    const ProbedWidget* heading = find("Colors");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(heading, nullptr);
    // The column's margin is the same on both sides.
    const float right_edge = tools_panel_width + colors_panel_width - (heading->rect.min.x - tools_panel_width);
    EXPECT_LE(count->rect.max.x, right_edge);
}

TEST_F(ColorColumn, TheEditShowsItsNoticeAndUseCount) {
    Grid& cel = *session.document.cel_mut(0, 0);
    // This cell names swatch 3 twice yet counts once, so together with the next cell the count is
    // 2.
    cel.set(0, 0, Cell{CellGlyph{35, 3}, 3});
    cel.set(1, 0, Cell{{}, 3});
    double_click("Color 3");
    ASSERT_TRUE(session.palette_edit.has_value());
    EXPECT_EQ(session.palette_edit->index, 3u);
    EXPECT_NE(find("Editing swatch \u2014 every cell using it changes"), nullptr);
    EXPECT_NE(find("2 cells use this swatch"), nullptr);
    // Edits during the edit do not refresh the count.
    session.document.cel_mut(0, 0)->set(2, 0, Cell{{}, 3});
    window.frame();
    EXPECT_NE(find("2 cells use this swatch"), nullptr);
}

TEST_F(ColorColumn, EscapeAfterAPickerDragRestoresTheEntryWithoutAnUndoStep) {
    // This is a full copy, so later edits to the live palette cannot alter what it is compared
    // with.
    const Palette before = session.document.palette;
    const std::size_t steps = undo_steps();
    double_click("Color 0");
    // A slot no view reads: the drag's live preview and the restoring Escape each redraw every view.
    session.region_slots.push_back(ChangedRegion::empty());
    drag_in_square({0.2f, 0.2f}, {0.8f, 0.3f});
    // The entry must change during the drag itself, or restoring it would prove nothing.
    ASSERT_NE(session.document.palette[0], before[0]);
    EXPECT_EQ(state.hex_text, hex_digits(session.document.palette[0]));
    EXPECT_EQ(session.region_slots.back().kind, ChangedRegion::Kind::All) << "the drag";
    // The slot is emptied again, so a full redraw found later can only come from the Escape.
    session.region_slots.back() = ChangedRegion::empty();
    escape();
    EXPECT_EQ(session.palette_edit, std::nullopt);
    EXPECT_EQ(session.document.palette, before);
    // The live preview changes the document without recording a step, so a dropped edit leaves the
    // history as long as before.
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(session.region_slots.back().kind, ChangedRegion::Kind::All) << "the Escape";
}

TEST_F(ColorColumn, CancelRestoresTheEntryToo) {
    const Palette before = session.document.palette;
    double_click("Color 1");
    drag_in_square({0.5f, 0.5f}, {0.9f, 0.1f});
    // Cancel ends the edit as Escape does: the old colour returns and the history stays empty.
    click("Cancel");
    EXPECT_EQ(session.palette_edit, std::nullopt);
    EXPECT_EQ(session.document.palette, before);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(ColorColumn, DoneAfterAChangeIsOneStepAndDoneUnchangedNone) {
    const Palette before = session.document.palette;
    double_click("Color 0");
    // Done compares with the colour at the start, so an edit that changed nothing adds no step.
    click("Done");
    EXPECT_EQ(session.palette_edit, std::nullopt);
    EXPECT_EQ(undo_steps(), 0u);

    double_click("Color 0");
    drag_in_square({0.2f, 0.2f}, {0.7f, 0.4f});
    const Rgb edited = session.document.palette[0];
    ASSERT_NE(edited, before[0]);
    click("Done");
    EXPECT_EQ(session.palette_edit, std::nullopt);
    // However many frames the preview went through, the finished edit is a single step, and one
    // undo brings the old palette back.
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(session.document.palette[0], edited);
    session.undo();
    EXPECT_EQ(session.document.palette, before);
}

TEST_F(ColorColumn, ADoubleClickOnAnotherSwatchCommitsTheFirstEditAndEditsTheSecond) {
    double_click("Color 0");
    drag_in_square({0.2f, 0.2f}, {0.7f, 0.4f});
    const Rgb edited = session.document.palette[0];
    double_click("Color 5");
    ASSERT_TRUE(session.palette_edit.has_value());
    EXPECT_EQ(session.palette_edit->index, 5u);
    // The one step belongs to the first edit; the second has changed nothing yet.
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(session.document.palette[0], edited);
    // The picker now follows entry 5, so a later drag starts from that colour and not from the
    // first edit's.
    EXPECT_EQ(state.synced_color, session.document.palette[5]);
}

// In a window too short for the whole column, an edit scrolls the column down to its section; the first click of a
// double click ends that edit, the column pulls back, and the palette moves before the second press.
TEST_F(ColorColumn, ADoubleClickDuringAnEditEditsTheSwatchUnderItsFirstPress) {
    window.gui.state().window.inner_height = 900;
    window.frame();
    ASSERT_NE(find("Color 63"), nullptr);
    // This is the swatch's height on screen before any edit, the baseline for detecting the
    // scroll.
    const float unscrolled = find("Color 63")->rect.min.y;
    double_click("Color 60");
    // One more frame lets the scroll take effect before positions are read.
    window.frame();
    ASSERT_TRUE(session.palette_edit.has_value());
    const ProbedWidget* aimed = find("Color 63");
    ASSERT_NE(aimed, nullptr);
    // Scrolling down moves the content up, so the swatch's y must become smaller.
    ASSERT_LT(aimed->rect.min.y, unscrolled) << "the column did not scroll to the edit's section";
    const Vec2 at = aimed->rect.center();

    window.frame({PointerMoved{at.x, at.y}});
    // The two clicks are sent one at a time, unlike in the double-click helper, so the state
    // between them can be checked.
    const auto press_and_release = [&] {
        window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
        window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
        window.frame();
    };
    press_and_release();
    EXPECT_EQ(session.palette_edit, std::nullopt);
    // This finds the swatch now lying under the unmoved pointer.
    const auto under_pointer = std::ranges::find_if(window.gui.probe().widgets(), [&](const ProbedWidget& widget) {
        return widget.label.starts_with("Color ") && widget.rect.contains(at);
    });
    ASSERT_NE(under_pointer, window.gui.probe().widgets().end());
    // If the palette had not moved, both presses would hit the same swatch and the test would show
    // nothing.
    ASSERT_NE(under_pointer->label, "Color 63") << "the palette stayed under the pointer";
    press_and_release();
    ASSERT_TRUE(session.palette_edit.has_value());
    // The edit goes to 63, where the first press landed, and not to the swatch the second press
    // hit.
    EXPECT_EQ(session.palette_edit->index, 63u);
}

// Double-clicking "Add color" adds the colour with the first click and lands the second on the new swatch: a
// swatch clicked earlier is not the one edited.
TEST_F(ColorColumn, ADoubleClickThatBeganOnNoSwatchEditsTheSwatchUnderItsSecondPress) {
    // This leaves an earlier clicked swatch behind, which the double click must not pick up.
    click("Color 5");
    const std::size_t length = session.document.palette.size();
    const Hsv hsv = rgb_to_hsv(Rgb{1, 2, 3}, 0);
    state.hue = hsv.hue;
    state.saturation = hsv.saturation;
    state.value = hsv.value;
    // Matching the active swatch's colour marks the picker as in step with it, so the values set
    // above stay in place.
    state.synced_color = session.document.palette[session.glyph_color];
    double_click("Add color");
    ASSERT_EQ(session.document.palette.size(), length + 1);
    ASSERT_TRUE(session.palette_edit.has_value());
    // The new entry is appended, so its index is the old length.
    EXPECT_EQ(session.palette_edit->index, length);
}

TEST_F(ColorColumn, EscapeTakenByAWindowOrATextFieldLeavesTheEditOpen) {
    double_click("Color 0");
    drag_in_square({0.2f, 0.2f}, {0.7f, 0.4f});
    const Rgb edited = session.document.palette[0];
    // Each window is opened only for its own Escape, and after it the edit must still be open with
    // its colour unchanged.
    for (bool* open : {&window.editor().fonts.open, &window.editor().new_glyph.open}) {
        *open = true;
        escape();
        *open = false;
        ASSERT_TRUE(session.palette_edit.has_value());
        EXPECT_EQ(session.document.palette[0], edited);
    }
    window.editor().modal.emplace(Modal::Shortcuts{});
    escape();
    // The modal is removed at once, so it cannot take the Escapes that follow.
    window.editor().modal.reset();
    ASSERT_TRUE(session.palette_edit.has_value());

    // Escape in the hex field ends the typing, not the edit.
    click("Hex field");
    escape();
    ASSERT_TRUE(session.palette_edit.has_value());
    EXPECT_EQ(session.document.palette[0], edited);
    // The field no longer has the keyboard, so this second Escape reaches the edit and ends it.
    escape();
    EXPECT_EQ(session.palette_edit, std::nullopt);
}

TEST_F(ColorColumn, AddColorWithAColourPresentSelectsItAndKeepsTheLength) {
    const std::size_t length = session.document.palette.size();
    const Rgb sixth = session.document.palette[6];
    // The picker is given the colour of entry 6 as hue, saturation and value, which must convert
    // back to exactly that colour for the match to be found.
    const Hsv hsv = rgb_to_hsv(sixth, 0);
    state.hue = hsv.hue;
    state.saturation = hsv.saturation;
    state.value = hsv.value;
    state.synced_color = session.document.palette[session.glyph_color];
    click("Add color");
    EXPECT_EQ(session.glyph_color, 6u);
    EXPECT_EQ(session.document.palette.size(), length);

    // This colour is not in the palette, so the click appends it, selects the new entry and clears
    // the pick.
    session.picked_glyph_color = Rgb{1, 2, 3};
    window.frame();
    click("Add color");
    EXPECT_EQ(session.document.palette.size(), length + 1);
    EXPECT_EQ(session.document.palette.back(), (Rgb{1, 2, 3}));
    // The length was taken before the addition, so it is also the index of the new last entry.
    EXPECT_EQ(session.glyph_color, length);
    EXPECT_EQ(session.picked_glyph_color, std::nullopt);
}

}  // namespace
}  // namespace vorlatine
