// The HSV picker's conversions, meshes and hex field, and how a colour reaches the session.
#include "vorlatine_app/color_column/color_picker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <imgui.h>

#include "support/color_column_window.hpp"
#include "vorlatine_app/color_column/color_column.hpp"

namespace vorlatine {
namespace {

// Checks the colour picker from its pure functions up to its widgets. The plain tests call the HSV
// and RGB conversions, the two mesh builders and the hex parser directly. The Picker tests draw
// the widgets in a window and feed them pointer and key events frame by frame. An accepted event
// changes the hue, saturation and value in `state`, and a colour that differs from
// `state.synced_color` goes on to the session. There it becomes a palette index if the palette
// holds it, otherwise a picked colour beside the palette. A frame must have run before a synced
// colour or a widget's rectangle means anything.
TEST(HsvToRgb, GivesTheColoursOfTheTable) {
    struct Case {
        float h, s, v;
        Rgb expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Channels round to the nearest byte: at half saturation and half value the low channel is 0.5
    // * 0.5 * 255 = 63.75, giving 64, and the high one is 127.5, giving 128. Adding 1 to a hue of
    // -1e-9 yields exactly 1.0f, so the wrap has to treat 1 as 0 again.
    const Case cases[] = {
        {0, 1, 1, {255, 0, 0}},
        {1.0f / 6, 1, 1, {255, 255, 0}},
        {1, 1, 1, {255, 0, 0}},
        {0.5f, 0.5f, 0.5f, {64, 128, 128}},
        {0.3f, 0, 1, {255, 255, 255}},
        {0.9f, 0, 1, {255, 255, 255}},
        {2.0f / 3, 1, 1, {0, 0, 255}},
        {-1.0f / 3, 1, 1, {0, 0, 255}},  // wraps to 2/3
        {0.5f, 2, -1, {0, 0, 0}},        // clamped
        // A hue a hair below 0 wraps to red, not to magenta.
        {-1e-9f, 1, 1, {255, 0, 0}},
        {-1e-8f, 1, 1, {255, 0, 0}},
        // What is not a number counts as 0.
        {nan, 1, 1, {255, 0, 0}},
        {inf, 1, 1, {255, 0, 0}},
        {0, nan, 1, {255, 255, 255}},
        {0, 1, nan, {0, 0, 0}},
        {0, 1, -inf, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hsv_to_rgb(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
    }
}

// A grey has no hue of its own, so the second argument is handed back and the hue slider does not
// jump. For a real colour it is ignored: magenta has (g - b) / (max - min) = -1, so its hue is
// -1/6, wrapped to 5/6.
TEST(RgbToHsv, AGreyKeepsThePreviousHue) {
    EXPECT_EQ(rgb_to_hsv({128, 128, 128}, 0.25f), (Hsv{0.25f, 0, 128 / 255.0f}));
    EXPECT_EQ(rgb_to_hsv({0, 0, 0}, 0.75f), (Hsv{0.75f, 0, 0}));
    EXPECT_EQ(rgb_to_hsv({255, 0, 0}, 0.5f), (Hsv{0, 1, 1}));
    EXPECT_EQ(rgb_to_hsv({255, 0, 255}, 0).hue, 5.0f / 6);
}

// Walks all 16,777,216 colours, unpacked from a 24-bit counter as 0xRRGGBB. Mismatches are counted
// and only the first is kept, so a broken conversion gives one failure rather than millions.
TEST(RgbToHsv, EveryColourComesBackUnchanged) {
    std::uint32_t mismatches = 0;
    Rgb first_mismatch;
    for (std::uint32_t word = 0; word < (1u << 24); ++word) {
        const Rgb color{std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
        const Hsv hsv = rgb_to_hsv(color, 0.4f);
        if (hsv_to_rgb(hsv.hue, hsv.saturation, hsv.value) != color) {
            if (mismatches++ == 0) first_mismatch = color;
        }
    }
    EXPECT_EQ(mismatches, 0u) << int(first_mismatch.r) << "," << int(first_mismatch.g) << "," << int(first_mismatch.b);
}

// The square is a grid of 25 by 25 vertices stored row by row, so 24 * 24 cells of two triangles
// give 1152 triangles. Index 24 ends the top row, 25 starts the second and 624 is the bottom right
// corner.
TEST(PickerMeshes, HaveTheirSizesAndCornerColours) {
    const Rect rect{{10, 20}, {130, 140}};
    const Mesh square = saturation_value_mesh(rect, 0);
    EXPECT_EQ(square.vertices.size(), 625u);
    EXPECT_EQ(square.indices.size(), 1152u * 3);
    EXPECT_EQ(square.vertices[0].position, (Vec2{10, 20}));
    EXPECT_EQ(square.vertices[0].color, Color32::rgb(255, 255, 255));
    EXPECT_EQ(square.vertices[24].position, (Vec2{130, 20}));
    EXPECT_EQ(square.vertices[24].color, Color32::rgb(255, 0, 0));
    EXPECT_EQ(square.vertices[624].position, (Vec2{130, 140}));
    EXPECT_EQ(square.vertices[624].color, Color32::rgb(0, 0, 0));
    EXPECT_EQ((std::vector<std::uint32_t>(square.indices.begin(), square.indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 1, 25, 1, 25, 26}));

    // The strip has seven colour stops with a top and a bottom vertex at each, and red stands at
    // both ends because the hue wraps. Six segments of two triangles give 36 indices; over a width
    // of 120 the stops lie 20 apart.
    const Mesh strip = hue_strip_mesh(rect);
    EXPECT_EQ(strip.vertices.size(), 14u);
    EXPECT_EQ(strip.indices.size(), 12u * 3);
    const Color32 expected[] = {Color32::rgb(255, 0, 0),   Color32::rgb(255, 255, 0), Color32::rgb(0, 255, 0),
                                Color32::rgb(0, 255, 255), Color32::rgb(0, 0, 255),   Color32::rgb(255, 0, 255),
                                Color32::rgb(255, 0, 0)};
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(strip.vertices[2 * k].color, expected[k]) << k;
        EXPECT_EQ(strip.vertices[2 * k + 1].color, expected[k]) << k;
        EXPECT_EQ(strip.vertices[2 * k].position, (Vec2{10 + 20.0f * k, 20})) << k;
        EXPECT_EQ(strip.vertices[2 * k + 1].position, (Vec2{10 + 20.0f * k, 140})) << k;
    }
}

// Space is dropped only at the outside, before the hash is looked for, which is why "# FFaa00" is
// refused while " #FFaa00 " passes.
TEST(HexField, AcceptsSixDigitsWithSpaceAroundAndOneHash) {
    EXPECT_EQ(parse_hex_field(" #FFaa00 "), (Rgb{255, 170, 0}));
    EXPECT_EQ(parse_hex_field("2e222f"), (Rgb{0x2e, 0x22, 0x2f}));
    for (const char* refused : {"FFaa0", "FFaa0000", "##FFaa00", "#", "", "  ", "# FFaa00", "FF aa00"}) {
        EXPECT_EQ(parse_hex_field(refused), std::nullopt) << refused;
    }
}

// The picker and the hex field inside the main window.
struct Picker : testing::ColorColumnWindow {
    // Returns an empty widget after a failed lookup, so callers can read its rectangle without a
    // null check while the failure is already recorded.
    const ProbedWidget& widget(std::string_view label) {
        const ProbedWidget* found = find(label);
        EXPECT_NE(found, nullptr) << label;
        static const ProbedWidget none;
        return found != nullptr ? *found : none;
    }
    // Clicks into the hex field, selects its text and types `text` over it.
    void type_hex(std::string_view text) {
        ASSERT_TRUE(window.click("Hex field"));
        Modifiers ctrl;
        // Both modifiers are set so that select-all works whichever of the two the platform uses
        // for shortcuts.
        ctrl.ctrl = true;
        ctrl.command = true;
        window.frame({KeyEvent{Key::A, true, false, ctrl}, KeyEvent{Key::A, false, false, ctrl}});
        window.frame({KeyEvent{Key::Backspace, true, false, {}}, KeyEvent{Key::Backspace, false, false, {}}});
        if (!text.empty()) window.frame({TextEvent{std::string(text)}});
        window.frame();
    }
    // Presses at a fraction of the widget's rectangle, (0, 0) being its top left corner. Move,
    // press and release get a frame each, so the widget is hovered before the button goes down.
    // Fractions stay below 1 to land inside the far edge.
    void press_in(std::string_view label, float fx, float fy) {
        const Rect rect = widget(label).rect;
        const Vec2 at{rect.min.x + fx * rect.width(), rect.min.y + fy * rect.height()};
        window.frame({PointerMoved{at.x, at.y}});
        window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
        window.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
    }
};

// Runs no frame itself: it relies on the fixture having drawn the window once.
TEST_F(Picker, TheFirstFrameSyncsToTheGlyphColour) {
    const Rgb glyph = session.document.palette[session.glyph_color];
    EXPECT_EQ(state.synced_color, glyph);
    EXPECT_EQ(state.hex_text, hex_digits(glyph));
}

// Rewriting the text from the new colour would drop the spaces and the hash while the user is
// still typing. The palette's length must not change, as a picked colour is no new entry.
TEST_F(Picker, AValidHexTextIsKeptAsTypedAndBecomesThePickedColour) {
    const std::size_t length = session.document.palette.size();
    type_hex(" #FFaa00 ");
    EXPECT_EQ(state.hex_text, " #FFaa00 ");
    EXPECT_FALSE(state.hex_invalid);
    EXPECT_EQ(session.picked_glyph_color, (Rgb{255, 170, 0}));
    EXPECT_EQ(state.synced_color, (Rgb{255, 170, 0}));
    EXPECT_EQ(session.document.palette.size(), length);
}

TEST_F(Picker, AnInvalidHexTextChangesNothingAndIsDrawnRed) {
    const ColorId glyph = session.glyph_color;
    const Hsv before{state.hue, state.saturation, state.value};
    // The texts are typed one after another into the same window, so the checks also show that no
    // refused text leaves a trace for the next. The empty one only clears the field.
    for (const char* refused : {"FFaa0", "FFaa0000", "##FFaa00", "#", ""}) {
        type_hex(refused);
        EXPECT_TRUE(state.hex_invalid) << refused;
        EXPECT_EQ(state.hex_text, refused);
        EXPECT_EQ((Hsv{state.hue, state.saturation, state.value}), before) << refused;
        EXPECT_EQ(session.glyph_color, glyph);
        EXPECT_EQ(session.picked_glyph_color, std::nullopt);
    }
}

TEST_F(Picker, AColourEqualToEntryFiveSelectsEntryFive) {
    // Starts from a picked colour so that its removal can be seen when the palette entry takes
    // over.
    session.picked_glyph_color = Rgb{1, 2, 3};
    const Rgb fifth = session.document.palette[5];
    // The lookup takes the first equal entry, so the test holds only if no earlier entry has the
    // same colour.
    ASSERT_EQ(palette_index(session.document.palette, fifth), 5u);
    type_hex(hex_digits(fifth));
    EXPECT_EQ(session.glyph_color, 5u);
    EXPECT_EQ(session.picked_glyph_color, std::nullopt);
}

TEST_F(Picker, APressInTheSquareSetsSaturationAndValueAndTheBottomIsBlackWhateverTheHue) {
    press_in("Hue", 0.5f, 0.5f);
    const float hue = state.hue;
    EXPECT_NEAR(hue, 0.5f, 0.01f);
    press_in("Saturation and value", 0.5f, 0.9999f);
    // The fallback is not black, so a missing pick fails here. Black must not be in the palette,
    // or an entry would be selected instead.
    EXPECT_EQ(session.picked_glyph_color.value_or(Rgb{1, 1, 1}), (Rgb{0, 0, 0}));
    // Black carries no hue, so the hue would be lost if it were worked out again from the
    // delivered colour.
    EXPECT_EQ(state.hue, hue);
    press_in("Saturation and value", 1.0f - 1e-4f, 0);
    // Compared as bytes, because the press stops just short of full saturation: 0.0001 * 255
    // rounds to 0 and the colour is still the pure hue.
    EXPECT_EQ(hsv_to_rgb(state.hue, state.saturation, state.value), hsv_to_rgb(hue, 1, 1));
}

TEST_F(Picker, APressThatGivesTheSyncedColourChangesNothing) {
    // Red twice: a delivered red would choose the first entry.
    session.document.palette[0] = Rgb{255, 0, 0};
    session.document.palette[3] = Rgb{255, 0, 0};
    session.glyph_color = 3;
    // Lets the picker take over the red of entry 3, so that the press below gives exactly the
    // synced colour.
    window.frame();
    ASSERT_EQ(state.synced_color, (Rgb{255, 0, 0}));
    press_in("Saturation and value", 1.0f - 1e-4f, 0);
    EXPECT_EQ(session.glyph_color, 3u);
    EXPECT_EQ(session.picked_glyph_color, std::nullopt);
}

TEST_F(Picker, WithATransparentBackgroundAPressOnTheShownColourSetsIt) {
    session.background_color.reset();
    session.picked_background_color.reset();
    ASSERT_TRUE(window.click("Background color"));
    ASSERT_EQ(state.target, ColorTarget::Background);
    // The picker still shows the glyph colour's values; it keeps them and the hex text.
    EXPECT_EQ(state.hex_text, hex_digits(session.document.palette[session.glyph_color]));
    // With no colour to sync to, even the colour already shown counts as a change, unlike in the
    // test above.
    EXPECT_EQ(state.synced_color, std::nullopt);
    // Saturation runs to the right and value upwards, hence 1 - value. The factor keeps the press
    // inside the square but shifts the values slightly, so the expected colour is read after the
    // press.
    press_in("Saturation and value", state.saturation * 0.999f, (1 - state.value) * 0.999f);
    const Rgb shown = hsv_to_rgb(state.hue, state.saturation, state.value);
    EXPECT_EQ(target_color(session, ColorTarget::Background), shown);
}

TEST(PickerArea, WithoutSizeDeliversNothing) {
    HeadlessGui gui;
    Hsv hsv{0.25f, 0.5f, 0.5f};
    bool interacted = false;
    const auto body = [&](UiContext& ui) {
        // Indented past the window's right edge: no width is left.
        ImGui::Indent(2000);
        // The picker is called on the left of the or, so it is drawn in later frames even once
        // `interacted` is true.
        interacted = color_picker(ui, hsv) || interacted;
        ImGui::Unindent(2000);
    };
    gui.frame(body);
    const ProbedWidget* square = gui.probe().find("Saturation and value");
    ASSERT_NE(square, nullptr);
    const Vec2 at = square->rect.min;
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    EXPECT_FALSE(interacted);
    EXPECT_EQ(hsv, (Hsv{0.25f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace vorlatine
