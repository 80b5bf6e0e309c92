// The fields: a number typed below a field's range becomes its minimum, one above it its maximum; the text field
// over a std::string keeps what is typed; a form's number fields are held to their range and line up; a slider's
// value is never under its grab.
#include "vorlatine_app/ui/fields.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/draw_raster.hpp"
#include "support/headless_fields.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_app/ui/theme.hpp"

namespace vorlatine {
namespace {

// A field of the given range over a value; each draws itself under the name "Field".
using Field = std::function<void(UiContext&, double& value, double min, double max)>;

const struct {
    std::string_view name;
    Field field;
} fields[] = {
    {"drag field",
     [](UiContext& ui, double& value, double min, double max) {
         auto whole = static_cast<std::uint32_t>(value);
         drag_field(ui, "Field", whole, static_cast<std::uint32_t>(min), static_cast<std::uint32_t>(max), 0.25f, "",
                    80);
         value = whole;
     }},
    {"whole number drag",
     [](UiContext& ui, double& value, double min, double max) {
         auto whole = static_cast<std::uint32_t>(value);
         drag_field(ui, "Field", whole, static_cast<std::uint32_t>(min), static_cast<std::uint32_t>(max), 0.25f, " px",
                    number_field_width("0000", " px"));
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
    double value = (min + max) / 2;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("fields", nullptr, ImGuiWindowFlags_NoDecoration);
        field(ui, value, min, max);
        ImGui::End();
    };
    gui.frame(body);
    const ProbedWidget* widget = gui.probe().find("Field");
    if (widget == nullptr) {
        ADD_FAILURE() << "no field";
        return value;
    }
    testing::ctrl_click_and_type(gui, widget->rect.center(), {std::string(typed)}, body);
    return value;
}

TEST(NumberFields, ATypedNumberBelowTheRangeBecomesTheMinimumAndOneAboveItTheMaximum) {
    const struct {
        std::string_view typed;
        double min, max, value;
    } cases[] = {
        {"-1", 1, 200, 1},    {"-200", 3, 200, 3},          {"0", 1, 200, 1},
        {"201", 1, 200, 200}, {"99999999999", 1, 200, 200}, {"42", 1, 200, 42},
    };
    for (const auto& [name, field] : fields) {
        for (const auto& c : cases) {
            EXPECT_EQ(typed_value(field, c.typed, c.min, c.max), c.value) << name << ": " << c.typed;
        }
    }
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

// Dear ImGui reads the field's text up to its NUL and overran it where a sequence was cut short there: a text
// that is not UTF-8 is edited with its ill-formed bytes replaced, and the change is reported.
TEST(TextField, TextThatIsNotUtf8IsEditedWithReplacementCharacters) {
    HeadlessGui gui;
    testing::TextFieldWindow field{"name \xe2"};
    const HeadlessGui::Body body = field.body();
    gui.frame(body);
    EXPECT_TRUE(field.response.changed);
    EXPECT_EQ(field.text, "name \xef\xbf\xbd");
    // Focusing the field selects its text; End goes past it.
    gui.frame(body);
    gui.frame({KeyEvent{Key::End, true, false, {}}, KeyEvent{Key::End, false, false, {}}}, body);
    gui.frame({TextEvent{"x"}}, body);
    gui.frame(body);
    EXPECT_EQ(field.text, "name \xef\xbf\xbdx");
    EXPECT_FALSE(field.response.changed);
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

InputEvents press(Key key, Modifiers modifiers = {}) {
    return {KeyEvent{key, true, false, modifiers}, KeyEvent{key, false, false, modifiers}};
}

// What the field holds after it takes the keyboard (its text selected) and gets each group of events in a frame
// of its own.
std::string edited(std::string text, const std::vector<InputEvents>& frames) {
    HeadlessGui gui;
    testing::TextFieldWindow field{std::move(text), true};
    const HeadlessGui::Body body = field.body();
    gui.frame(body);
    gui.frame(body);
    for (const InputEvents& events : frames) gui.frame(events, body);
    gui.frame(body);
    return field.text;
}

// Dear ImGui's own input drops control and private-use characters and, with its 16-bit characters, turns those
// beyond U+FFFF into U+FFFD: none of that may reach the text.
TEST(TextField, KeepsEveryCharacterTypedOrPasted) {
    const std::string emoji = "\U0001F600";
    const struct {
        const char* name;
        std::string text;
        std::vector<InputEvents> frames;
        std::string expected;
    } cases[] = {
        {"an emoji, a tab and a letter pasted over the selection", "old", {{PasteEvent{emoji + "\tx"}}}, emoji + "\tx"},
        {"an emoji typed after the text",
         "a",
         {press(Key::End), {TextEvent{emoji}}, {TextEvent{"b"}}},
         "a" + emoji + "b"},
        {"a private-use character and a line break pasted",
         "",
         {{PasteEvent{"\uE000\n\U00010348"}}},
         "\uE000\n\U00010348"},
        {"Greek and Cyrillic, which Dear ImGui takes itself", "", {{TextEvent{"\u03A9\u0416"}}}, "\u03A9\u0416"},
        {"a text with an emoji kept while the field edits around it",
         "a" + emoji + "b",
         {press(Key::End), press(Key::Backspace), {TextEvent{"c"}}},
         "a" + emoji + "c"},
        {"Backspace removes an emoji whole", "a" + emoji, {press(Key::End), press(Key::Backspace)}, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(edited(c.text, c.frames), c.expected) << c.name;
}

}  // namespace
}  // namespace vorlatine

namespace vorlatine {
namespace {

struct Form {
    std::uint32_t value = 0;
    std::uint32_t max = 1024;
};

HeadlessGui::Body form_body(Form& form) {
    return [&form](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
        number_field(ui, "Columns", form.value, form.max);
        ImGui::End();
    };
}

TEST(NumberField, AValueOutsideTheRangeIsHeldToItOnTheFirstFrame) {
    const struct {
        std::uint32_t value, max, held;
    } cases[] = {{0, 1024, 1}, {5000, 1024, 1024}, {70, 64, 64}, {12, 64, 12}};
    for (const auto& c : cases) {
        HeadlessGui gui;
        Form form{c.value, c.max};
        gui.frame(form_body(form));
        EXPECT_EQ(form.value, c.held) << c.value;
    }
}

// A Ctrl-click turns the field into a text field with its text selected.
void type_into(HeadlessGui& gui, Form& form, std::string_view text) {
    gui.frame(form_body(form));
    const ProbedWidget* field = gui.probe().find("Columns");
    ASSERT_NE(field, nullptr);
    testing::ctrl_click_and_type(gui, field->rect.center(), {std::string(text)}, form_body(form));
}

TEST(NumberField, TypedValuesEndInRange) {
    const struct {
        std::string_view typed;
        std::uint32_t value;
    } cases[] = {{"5000", 1024}, {"0", 1}, {"300", 300}};
    for (const auto& c : cases) {
        HeadlessGui gui;
        Form form{40, 1024};
        type_into(gui, form, c.typed);
        EXPECT_EQ(form.value, c.value) << c.typed;
    }
}

// Dear ImGui reads a sign and arithmetic in typed numbers; whatever it makes of them, the field stays in range.
TEST(NumberField, ArithmeticTypedIntoTheFieldEndsInRange) {
    for (const std::string_view typed : {"-50", "-5000", "*100", "99999999999", "1/0"}) {
        HeadlessGui gui;
        Form form{40, 1024};
        type_into(gui, form, typed);
        EXPECT_GE(form.value, 1u) << typed;
        EXPECT_LE(form.value, 1024u) << typed;
    }
}

TEST(NumberField, TheFieldsOfOneWindowStartAtOneX) {
    HeadlessGui gui;
    std::uint32_t columns = 80, rows = 25;
    const auto body = [&](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        number_field(ui, "Rows", rows, 1024);
        number_field(ui, "Columns", columns, 1024);
        ImGui::End();
    };
    gui.frame(body);
    gui.frame(body);
    const ProbedWidget* columns_field = gui.probe().find("Columns");
    const ProbedWidget* rows_field = gui.probe().find("Rows");
    ASSERT_NE(columns_field, nullptr);
    ASSERT_NE(rows_field, nullptr);
    EXPECT_FLOAT_EQ(columns_field->rect.min.x, rows_field->rect.min.x);
    EXPECT_FLOAT_EQ(columns_field->rect.width(), rows_field->rect.width());
}

// The "Ink threshold" slider of 1..255 alone in a window, drawn with the program's theme.
struct SliderWindow {
    HeadlessGui gui{500, 100};
    std::uint8_t value;

    explicit SliderWindow(std::uint8_t start) : value(start) { apply_theme(gui.gui()); }

    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(500, 100));
            ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
            byte_slider(ui, "Ink threshold", value, 1, 255);
            ImGui::End();
        };
    }
    RenderedImage picture() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(gui.gui());
        RenderedImage image = testing::rasterize_draw_data(500, 100);
        ImGui::SetCurrentContext(previous);
        return image;
    }
};

Color32 pixel(const RenderedImage& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + std::size_t(x)) * 4;
    return Color32::rgb(p[0], p[1], p[2]);
}

// Text and its anti-aliased edges over the dark frame or the accent grab: brighter than either.
bool text_pixel(Color32 c) { return c.r > 150 && c.g > 190; }

// Pixels of text in the rectangle.
int text_pixels(const RenderedImage& image, const Rect& rect) {
    int count = 0;
    for (int y = int(rect.min.y); y < int(rect.max.y); ++y) {
        for (int x = int(rect.min.x); x < int(rect.max.x); ++x) count += text_pixel(pixel(image, x, y));
    }
    return count;
}

// Whatever colours they wear, a digit with the grab under it cannot be read ("1▌8"): the value is written beside
// the slider's frame, and no digit lies over the grab wherever the value puts it.
TEST(ByteSlider, TheValueIsWrittenClearOfTheGrabAtEveryValue) {
    for (const int start : {1, 2, 64, 127, 128, 129, 200, 254, 255}) {
        SliderWindow window(static_cast<std::uint8_t>(start));
        window.gui.frame(window.body());
        window.gui.frame(window.body());
        ASSERT_EQ(window.value, start);
        const ProbedWidget* slider = window.gui.probe().find("Ink threshold");
        ASSERT_NE(slider, nullptr);
        const RenderedImage image = window.picture();
        // The grab: the accent's pixels in the slider's row.
        Rect grab{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (int y = int(slider->rect.min.y); y < int(slider->rect.max.y); ++y) {
            for (int x = int(slider->rect.min.x); x < int(slider->rect.max.x); ++x) {
                if (pixel(image, x, y) != colors::accent) continue;
                grab = {{std::min(grab.min.x, float(x)), std::min(grab.min.y, float(y))},
                        {std::max(grab.max.x, float(x + 1)), std::max(grab.max.y, float(y + 1))}};
            }
        }
        ASSERT_LT(grab.min.x, grab.max.x) << "no grab at " << start;
        EXPECT_EQ(text_pixels(image, grab), 0) << "a digit over the grab at " << start;
        EXPECT_EQ(text_pixels(image, slider->rect), 0) << "text in the frame at " << start;
        const ProbedWidget* shown = window.gui.probe().find(std::to_string(start));
        if (shown == nullptr) {
            ADD_FAILURE() << "the value " << start << " is not shown";
            continue;
        }
        EXPECT_GE(shown->rect.min.x, slider->rect.max.x);
        EXPECT_GT(text_pixels(image, shown->rect), 0) << "the value " << start << " is not drawn";
    }
}

// While a Ctrl+click has the slider typed into, the frame shows the number being typed.
TEST(ByteSlider, TypingShowsTheTypedNumberInTheFrame) {
    SliderWindow window(128);
    window.gui.frame(window.body());
    const ProbedWidget* slider = window.gui.probe().find("Ink threshold");
    ASSERT_NE(slider, nullptr);
    const Rect frame = slider->rect;
    Modifiers ctrl;
    ctrl.ctrl = true;
    ctrl.command = true;
    const Vec2 at = frame.center();
    window.gui.frame({PointerMoved{at.x, at.y}}, window.body());
    window.gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, ctrl}}, window.body());
    window.gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, window.body());
    window.gui.frame({TextEvent{"96"}}, window.body());
    window.gui.frame(window.body());
    EXPECT_GT(text_pixels(window.picture(), frame), 10);
    window.gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, window.body());
    window.gui.frame(window.body());
    EXPECT_EQ(window.value, 96);
}

}  // namespace
}  // namespace vorlatine
