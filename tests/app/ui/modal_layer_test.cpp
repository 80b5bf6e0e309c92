// The modal layer's close rule: a press that starts on the backdrop, Escape for the topmost layer only and
// never while a pop-up is open, and the layer that closes takes the Escape.
#include "vorlatine_app/ui/modal_layer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"

namespace vorlatine {
namespace {

// A window script with up to two stacked layers. Tests set second and popup between frames; the
// body overwrites the three result flags on every run, so an expectation speaks only of the latest
// frame.
struct Layers {
    HeadlessGui gui;
    bool second = false;  // a second layer above the first
    bool popup = false;   // the first layer's body keeps a pop-up open
    bool first_closes = false;
    bool second_closes = false;
    bool taken_after = false;
    std::uint32_t value = 5;

    Layers() {
        frame();
        frame();
    }
    // The lambda works on this object's members through captured references, so the returned body
    // must not outlive the Layers it came from.
    HeadlessGui::Body body() {
        return [&](UiContext& ui) {
            first_closes = modal_layer(ui, "below", [&] {
                heading(ui, "Below");
                number_field(ui, "Value", value, 100);
                if (popup) {
                    // Asked for again on each run, so the pop-up is still open in the frame that
                    // brings the Escape.
                    ImGui::OpenPopup("menu");
                    if (ImGui::BeginPopup("menu")) {
                        ImGui::TextUnformatted("item");
                        ImGui::EndPopup();
                    }
                }
            });
            // While second is false the short circuit leaves the upper layer unsubmitted and its
            // result false.
            second_closes = second && modal_layer(ui, "above", [&] { heading(ui, "Above"); });
            // Asked after both layers have run, so that it can report an Escape either of them
            // took in this same frame.
            taken_after = escape_taken_by_layer(ui);
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }
    void escape() { frame({KeyEvent{Key::Escape, true, false, {}}}); }
};

TEST(ModalLayer, EscapeClosesTheTopmostLayerOnlyAndIsTaken) {
    Layers layers;
    layers.escape();
    EXPECT_TRUE(layers.first_closes);
    EXPECT_TRUE(layers.taken_after);
    layers.frame();
    EXPECT_FALSE(layers.taken_after) << "taken for that frame only";

    layers.second = true;
    // The upper layer needs a frame on screen before the Escape, so that it is already the topmost
    // one when the key comes.
    layers.frame();
    layers.escape();
    EXPECT_TRUE(layers.second_closes);
    EXPECT_FALSE(layers.first_closes) << "the layer below does not react";
}

TEST(ModalLayer, EscapeIsIgnoredWhileAPopupIsOpen) {
    Layers layers;
    layers.popup = true;
    layers.frame();
    layers.frame();
    layers.escape();
    EXPECT_FALSE(layers.first_closes);
    EXPECT_FALSE(layers.taken_after);
}

TEST(ModalLayer, APressOnTheBackdropClosesButADragOutOfTheFrameDoesNot) {
    {
        Layers layers;
        // The constructor's frames have already filled the probe; the centre is copied out because
        // further frames follow.
        const Vec2 field = layers.gui.probe().find("Value")->rect.center();
        layers.frame({PointerMoved{field.x, field.y}});
        layers.frame({PointerButtonEvent{field.x, field.y, MouseButton::Primary, true, {}}});
        EXPECT_FALSE(layers.first_closes);
        // The button is still down here: the press began on the field, and only the pointer goes
        // to the backdrop at (2, 2).
        layers.frame({PointerMoved{2, 2}});
        EXPECT_FALSE(layers.first_closes);
        layers.frame({PointerButtonEvent{2, 2, MouseButton::Primary, false, {}}});
        EXPECT_FALSE(layers.first_closes) << "a drag that ends on the backdrop";
        // One more frame without events shows that the release does not close the layer late
        // either.
        layers.frame();
        EXPECT_FALSE(layers.first_closes);
    }
    {
        Layers layers;
        layers.frame({PointerMoved{2, 2}});
        // The close comes with the press itself; no release is sent before the check.
        layers.frame({PointerButtonEvent{2, 2, MouseButton::Primary, true, {}}});
        EXPECT_TRUE(layers.first_closes);
    }
}

}  // namespace
}  // namespace vorlatine
