// The number fields: a number typed below a field's range becomes its minimum, one above it its maximum.
#include "vorlatine_app/ui/value_fields.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>

#include "vorlatine_app/ui/drag_field.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// A field of the given range over a value; each draws itself under the name "Field".
using Field = std::function<void(UiContext&, double& value, double min, double max)>;

// Each entry adapts one widget to the common signature: it converts the double to the widget's own
// type, draws, and writes the result back. The ranges used below stay within 1 to 200, so the
// bounds survive the conversion even to a byte.
const struct {
    std::string_view name;
    Field field;
} fields[] = {
    {"drag field",
     [](UiContext& ui, double& value, double min, double max) {
         // The cast drops the fraction, so a starting value of 100.5 becomes 100 in the first
         // frame, before anything is typed.
         auto whole = static_cast<std::uint32_t>(value);
         drag_field(ui, "Field", whole, static_cast<std::uint32_t>(min), static_cast<std::uint32_t>(max), 0.25f, "",
                    80);
         value = whole;
     }},
    {"whole number drag",
     [](UiContext& ui, double& value, double min, double max) {
         auto whole = static_cast<std::uint32_t>(value);
         whole_number_drag(ui, "Field", whole, static_cast<std::uint32_t>(min), static_cast<std::uint32_t>(max), " px");
         value = whole;
     }},
    {"number drag",
     [](UiContext& ui, double& value, double min, double max) {
         auto number = static_cast<float>(value);
         number_drag(ui, "Field", number, static_cast<float>(min), static_cast<float>(max), " %");
         value = number;
     }},
    {"byte slider",
     [](UiContext& ui, double& value, double min, double max) {
         auto byte = static_cast<std::uint8_t>(value);
         byte_slider(ui, "Field", byte, static_cast<std::uint8_t>(min), static_cast<std::uint8_t>(max));
         value = byte;
     }},
};

// Ctrl+click opens the field for typing with its text selected; the text replaces it and Enter ends the edit.
double typed_value(const Field& field, std::string_view typed, double min, double max) {
    HeadlessGui gui;
    // Starting halfway, at 100.5 for 1 to 200, keeps the value off both bounds, so a field that
    // ignored the typing could not pass for one that clamped it.
    double value = (min + max) / 2;
    // The body holds value by reference, so what one frame leaves there is what the next one
    // draws.
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("fields", nullptr, ImGuiWindowFlags_NoDecoration);
        field(ui, value, min, max);
        ImGui::End();
    };
    gui.frame(body);
    const ProbedWidget* widget = gui.probe().find("Field");
    // ADD_FAILURE records the failure without leaving the function, so the return is what keeps
    // the null pointer from being used below.
    if (widget == nullptr) {
        ADD_FAILURE() << "no field";
        return value;
    }
    const Vec2 at = widget->rect.center();
    Modifiers ctrl;
    ctrl.ctrl = true;
    ctrl.command = true;
    // The steps go in separate frames because each builds on the one before: the pointer has to be
    // over the field before the press, and the field has to be open for typing before the text
    // arrives.
    gui.frame({PointerMoved{at.x, at.y}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, ctrl}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    gui.frame({TextEvent{std::string(typed)}}, body);
    gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, body);
    gui.frame(body);
    return value;
}

TEST(NumberFields, ATypedNumberBelowTheRangeBecomesTheMinimumAndOneAboveItTheMaximum) {
    // "-1" read as an unsigned 32-bit number would wrap to 4294967295 and end at the maximum
    // instead of 1. "99999999999" does not fit in 32 bits and must still give 200. "42" lies
    // inside the range and passes through unchanged.
    const struct {
        std::string_view typed;
        double min, max, value;
    } cases[] = {
        {"-1", 1, 200, 1},    {"-200", 3, 200, 3},          {"0", 1, 200, 1},
        {"201", 1, 200, 200}, {"99999999999", 1, 200, 200}, {"42", 1, 200, 42},
    };
    // Every pair of field and case runs in a HeadlessGui of its own, so no edit carries over into
    // the next.
    for (const auto& [name, field] : fields) {
        for (const auto& c : cases) {
            EXPECT_EQ(typed_value(field, c.typed, c.min, c.max), c.value) << name << ": " << c.typed;
        }
    }
}

}  // namespace
}  // namespace vorlatine
