// The top bar: zoom label, the Square cells permission and the canvas size menu.
#include "vorlatine_app/window/top_bar.hpp"

#include <gtest/gtest.h>

#include "support/main_window.hpp"

namespace vorlatine {
namespace {

// A quarter and a half become single fraction characters, whole zooms lose their decimal point,
// and 1.5 stays a decimal number. The multiplication sign follows in each case.
TEST(ZoomLabel, FractionsAsSignsAndWholeZoomsAsDigits) {
    const struct {
        float zoom;
        std::string_view text;
    } cases[] = {{0.25f, "\u00bc\u00d7"}, {0.5f, "\u00bd\u00d7"}, {1, "1\u00d7"},     {2, "2\u00d7"},
                 {16, "16\u00d7"},        {32, "32\u00d7"},       {1.5f, "1.5\u00d7"}};
    for (const auto& c : cases) EXPECT_EQ(format_zoom_label(c.zoom), c.text) << c.zoom;
}

TEST(SquareCells, PermittedForNonSquareFontsOrASquareDocument) {
    EXPECT_TRUE(square_cells_permitted(8, 16, CellShape::Native));
    EXPECT_TRUE(square_cells_permitted(8, 16, CellShape::Square));
    // This is the one refused combination: an 8 by 8 font on a native document. The same font with
    // a document already set to square cells stays permitted.
    EXPECT_FALSE(square_cells_permitted(8, 8, CellShape::Native));
    EXPECT_TRUE(square_cells_permitted(8, 8, CellShape::Square));
}

// `form` refers to the form inside the window's editor, so assigning to its fields stands in for
// typing in the menu. It must stay declared after `window`, which it is initialised from.
struct CanvasSizeMenu : ::testing::Test {
    testing::MainWindow window;
    CanvasSizeForm& form = window.editor().workspace.canvas_size_form;

    void SetUp() override { window.frame(); }
    // The button is found by its size label, so this works only while the document is 80 by 25.
    // Calling it with the menu open clicks the same button again and closes the menu.
    bool open_menu() { return window.click("80 \u00d7 25"); }
};

TEST_F(CanvasSizeMenu, OpeningFillsTheFormFromTheDocumentAndSetsThePreview) {
    ASSERT_TRUE(open_menu());
    EXPECT_TRUE(form.open);
    EXPECT_EQ(form.columns, 80u);
    EXPECT_EQ(form.rows, 25u);
    EXPECT_EQ(window.editor().document.canvas_view.resize_preview, (ResizePreview{80, 25, 1, 1, false}));
    ASSERT_NE(window.gui.probe().find("Apply"), nullptr);
}

TEST_F(CanvasSizeMenu, EscapeAndReopeningResetsTheForm) {
    ASSERT_TRUE(open_menu());
    form.columns = 300;
    window.frame(testing::MainWindow::key(Key::Escape));
    EXPECT_FALSE(form.open);
    // The form is closed within the Escape frame. The preview and the Apply button are checked
    // after one more frame, run with the menu already closed.
    window.frame();
    EXPECT_EQ(window.editor().document.canvas_view.resize_preview, std::nullopt);
    EXPECT_EQ(window.gui.probe().find("Apply"), nullptr);
    ASSERT_TRUE(open_menu());
    // The 300 entered before Escape must be gone, because opening fills the form from the document
    // again.
    EXPECT_EQ(form.columns, 80u);
    EXPECT_EQ(window.session().document.width, 80u);
}

TEST_F(CanvasSizeMenu, ApplyResizesAndTellsOfACrop) {
    // Column 79 is the last of 80, so shrinking to 40 columns cuts off a cell with content. That
    // is what makes this resize a crop.
    window.session().document.cels[0].set(79, 0, Cell{std::nullopt, ColorId{1}});
    ASSERT_TRUE(open_menu());
    form.columns = 40;
    window.frame();
    ASSERT_TRUE(window.click("Apply"));
    EXPECT_FALSE(form.open);
    EXPECT_EQ(window.session().document.width, 40u);
    // The notice holds a change counter value, and after Apply it equals the counter as it stands
    // after the resize.
    EXPECT_EQ(window.editor().document.crop_notice, window.session().change_counter);
    EXPECT_EQ(window.editor().document.canvas_view.resize_preview, std::nullopt);
}

TEST_F(CanvasSizeMenu, ApplyWithNothingChangedClearsTheCropNotice) {
    // This sets the state left by a crop that was the latest change. Applying the unchanged 80 by
    // 25 must remove the notice without counting as a change itself.
    window.editor().document.crop_notice = window.session().change_counter;
    const auto counter = window.session().change_counter;
    ASSERT_TRUE(open_menu());
    ASSERT_TRUE(window.click("Apply"));
    EXPECT_FALSE(form.open);
    EXPECT_EQ(window.editor().document.crop_notice, std::nullopt);
    EXPECT_EQ(window.session().change_counter, counter);
    EXPECT_EQ(window.session().document.width, 80u);
}

TEST_F(CanvasSizeMenu, EnterInTheFrameTheMenuOpensDoesNotApply) {
    const ProbedWidget* size = window.gui.probe().find("80 \u00d7 25");
    ASSERT_NE(size, nullptr);
    const Vec2 at = size->rect.center();
    window.frame({PointerMoved{at.x, at.y}});
    window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
    // The release that opens the menu and the Enter key share one frame, which is why the events
    // are written out here instead of using open_menu. That Enter must not reach Apply, while the
    // one in a later frame does.
    window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}},
                  KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}});
    EXPECT_TRUE(form.open);
    form.columns = 50;
    window.frame(testing::MainWindow::key(Key::Enter));
    EXPECT_FALSE(form.open);
    EXPECT_EQ(window.session().document.width, 50u);
}

TEST_F(CanvasSizeMenu, AClickOnTheButtonWhileOpenClosesIt) {
    ASSERT_TRUE(open_menu());
    ASSERT_TRUE(open_menu());
    // The second click closes the menu. This extra frame refreshes the probe, so that Apply is no
    // longer listed.
    window.frame();
    EXPECT_FALSE(form.open);
    EXPECT_EQ(window.gui.probe().find("Apply"), nullptr);
}

TEST_F(CanvasSizeMenu, AClickOutsideClosesItWithoutApplying) {
    ASSERT_TRUE(open_menu());
    form.columns = 10;
    window.gui.frame({PointerMoved{700, 400}}, window.body());
    window.frame({PointerButtonEvent{700, 400, MouseButton::Primary, true, {}}});
    window.frame({PointerButtonEvent{700, 400, MouseButton::Primary, false, {}}});
    EXPECT_FALSE(form.open);
    EXPECT_EQ(window.session().document.width, 80u);
}

TEST_F(CanvasSizeMenu, ASquareFontLeavesTheSquareChoiceDisabledOnANativeDocument) {
    // The test depends on the starting document having a square font, the case in which
    // square_cells_permitted refuses a native document.
    ASSERT_EQ(window.session().document.font->cell_width, window.session().document.font->cell_height);
    ASSERT_TRUE(open_menu());
    const ProbedWidget* square = window.gui.probe().find("Square cells");
    ASSERT_NE(square, nullptr);
    EXPECT_FALSE(square->enabled);
    EXPECT_NE(window.gui.probe().find("Your font's cells are already square"), nullptr);
}

TEST(TopBar, UndoIsProbedDisabledOnAFreshDocumentAndIgnoresClicks) {
    testing::MainWindow window;
    window.frame();
    const ProbedWidget* undo = window.gui.probe().find("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->enabled);
    // The click helper returns true for a disabled button as well, so the missing command is the
    // real check. The Export click then shows that an enabled button does deliver one.
    ASSERT_TRUE(window.click("Undo"));
    EXPECT_EQ(window.command, std::nullopt);
    ASSERT_TRUE(window.click("Export\u2026"));
    EXPECT_EQ(window.command, Command::Export);
}

}  // namespace
}  // namespace vorlatine
