// The dialog form helpers: the bounded number field and the row of buttons.
#include "vorlatine_app/ui/form.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// The state one test shares with its frames: form_body binds number_field to value and max and
// stores what button_row returns in clicked, so a test sets the fields, runs frames through
// HeadlessGui and reads them back.
struct Form {
    std::uint32_t value = 0;
    std::uint32_t max = 1024;
    std::optional<std::string> clicked;
};

// The body holds a reference, so the form must outlive each frame run with it.
HeadlessGui::Body form_body(Form& form) {
    return [&form](UiContext& ui) {
        // A fixed place and size keep a position probed in one frame valid for the pointer events
        // of the next.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
        number_field(ui, "Columns", form.value, form.max);
        form.clicked = button_row(ui, {"Create", "Cancel"});
        ImGui::End();
    };
}

TEST(NumberField, AValueOutsideTheRangeIsHeldToItOnTheFirstFrame) {
    // The lower bound is 1 although the caller passes only a maximum: 0 becomes 1, 70 under a
    // maximum of 64 becomes 64, and 12 stays.
    const struct {
        std::uint32_t value, max, held;
    } cases[] = {{0, 1024, 1}, {5000, 1024, 1024}, {70, 64, 64}, {12, 64, 12}};
    for (const auto& c : cases) {
        HeadlessGui gui;
        Form form{c.value, c.max, std::nullopt};
        gui.frame(form_body(form));
        EXPECT_EQ(form.value, c.held) << c.value;
    }
}

// A Ctrl-click turns the field into a text field with its text selected.
void type_into(HeadlessGui& gui, Form& form, std::string_view text) {
    // The probe knows the field's rectangle only once a frame has drawn it.
    gui.frame(form_body(form));
    const ProbedWidget* field = gui.probe().find("Columns");
    ASSERT_NE(field, nullptr);
    const Vec2 at = field->rect.center();
    gui.frame({PointerMoved{at.x, at.y}}, form_body(form));
    Modifiers ctrl;
    ctrl.ctrl = true;
    ctrl.command = true;
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, ctrl}}, form_body(form));
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, form_body(form));
    // The text replaces the selected number: "300" typed over 40 gives 300, not 40300.
    gui.frame({TextEvent{std::string(text)}}, form_body(form));
    gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, form_body(form));
    // The value is read after a further frame, so a change that lands one frame after Enter still
    // counts.
    gui.frame(form_body(form));
}

TEST(NumberField, TypedValuesEndInRange) {
    const struct {
        std::string_view typed;
        std::uint32_t value;
    } cases[] = {{"5000", 1024}, {"0", 1}, {"300", 300}};
    for (const auto& c : cases) {
        HeadlessGui gui;
        Form form{40, 1024, std::nullopt};
        type_into(gui, form, c.typed);
        EXPECT_EQ(form.value, c.value) << c.typed;
    }
}

// Dear ImGui reads a sign and arithmetic in typed numbers; whatever it makes of them, the field stays in range.
TEST(NumberField, ArithmeticTypedIntoTheFieldEndsInRange) {
    // Only the range is checked, not the result. Applied to the starting 40, "*100" would give
    // 4000, above the maximum, and 99999999999 does not fit in 32 bits.
    for (const std::string_view typed : {"-50", "-5000", "*100", "99999999999", "1/0"}) {
        HeadlessGui gui;
        Form form{40, 1024, std::nullopt};
        type_into(gui, form, typed);
        EXPECT_GE(form.value, 1u) << typed;
        EXPECT_LE(form.value, 1024u) << typed;
    }
}

TEST(ButtonRow, ReturnsTheClickedLabelOnceAndNoneWithoutAClick) {
    HeadlessGui gui;
    Form form{5, 10, std::nullopt};
    gui.frame(form_body(form));
    EXPECT_EQ(form.clicked, std::nullopt);
    // The click has to be reported in the last frame that click runs, since each frame overwrites
    // form.clicked.
    ASSERT_TRUE(gui.click("Cancel", form_body(form)));
    EXPECT_EQ(form.clicked, "Cancel");
    gui.frame(form_body(form));
    EXPECT_EQ(form.clicked, std::nullopt);
}

TEST(NumberField, TheFieldsOfOneWindowStartAtOneX) {
    HeadlessGui gui;
    // The shorter label is drawn first, so its field must leave room for a longer label that comes
    // after it.
    std::uint32_t columns = 80, rows = 25;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        number_field(ui, "Rows", rows, 1024);
        number_field(ui, "Columns", columns, 1024);
        ImGui::End();
    };
    gui.frame(body);
    // An auto-resized window takes its size from the contents measured in the frame before, so
    // positions are compared after a second frame.
    gui.frame(body);
    const ProbedWidget* columns_field = gui.probe().find("Columns");
    const ProbedWidget* rows_field = gui.probe().find("Rows");
    ASSERT_NE(columns_field, nullptr);
    ASSERT_NE(rows_field, nullptr);
    EXPECT_FLOAT_EQ(columns_field->rect.min.x, rows_field->rect.min.x);
    EXPECT_FLOAT_EQ(columns_field->rect.width(), rows_field->rect.width());
}

}  // namespace
}  // namespace vorlatine
