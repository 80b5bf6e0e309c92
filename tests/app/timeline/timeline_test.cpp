// The timeline panel in the main window: frame and layer buttons, the duration field, layer renaming, the grid
// and what stops playback.
#include "vorlatine_app/timeline/timeline.hpp"
#include "vorlatine_app/ui/theme.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/main_window.hpp"
#include "support/timeline_documents.hpp"
#include "vorlatine_app/window/icon.hpp"

namespace vorlatine {
namespace {

using testing::MainWindow;

// The panel alone in a window as wide as the main window's, after the playback tick as the main layout runs it.
struct Timeline : ::testing::Test {
    HeadlessGui gui;
    Session session_ = testing::timeline_session({100});
    Workspace workspace;

    Timeline() { apply_theme(gui.gui()); }

    // The body holds the fixture itself and reads session_ and workspace anew in each frame, so a
    // document swapped in by open() shows from the next frame on.
    HeadlessGui::Body body() {
        return [this](UiContext& ui) {
            // The tick runs before the panel, so a Play clicked in this frame is first advanced by
            // the tick of the next one.
            workspace.timeline.playback.tick(session_, workspace.timeline.playback_change_count,
                                             workspace.timeline.loop_playback, ui.time(), ui.frame());
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(float(default_window_width), 300));
            ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration);
            show_timeline_panel(ui, session_, workspace.timeline);
            ImGui::End();
        };
    }
    void frame(InputEvents events = {}) { gui.frame(std::move(events), body()); }

    // A fresh document of those frames and layers, shown once.
    void open(const std::vector<std::uint32_t>& durations, std::size_t layers = 1) {
        // The GUI context stays the same from one document to the next. A rename or a run left
        // from the old document has to end before the new one is first drawn; loop_playback and
        // onion_skin are not reset here and carry over between the cases of a test.
        session_ = testing::timeline_session(durations, layers);
        workspace.timeline.layer_rename.reset();
        workspace.timeline.playback.stop();
        frame();
    }
    Session& session() { return session_; }
    const ProbedWidget& widget(std::string_view label) {
        // A missing label throws with its name, which ends the test at the cause instead of at a
        // null dereference.
        const ProbedWidget* found = gui.probe().find(label);
        if (found == nullptr) throw std::runtime_error("no widget " + std::string(label));
        return *found;
    }
    // The widgets of that label in the last frame, in drawing order.
    std::vector<ProbedWidget> widgets(std::string_view label) {
        // The widgets are copied, so a test can run further frames and still click at a rectangle
        // found earlier.
        std::vector<ProbedWidget> found;
        for (const ProbedWidget& probed : gui.probe().widgets())
            if (probed.label == label) found.push_back(probed);
        return found;
    }
    // The field, after the text before it of the same name.
    Vec2 duration_field() { return widgets("Duration").back().rect.center(); }
    // A click and one more frame, which draws what the click changed.
    void click_at(Vec2 at, Modifiers modifiers = {}) {
        // Move, press and release each get a frame, so that the widget is hovered before it is
        // pressed and held before it is let go.
        frame({PointerMoved{at.x, at.y}});
        frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, modifiers}});
        frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, modifiers}});
        frame();
    }
    void click(std::string_view label) {
        // A failed ASSERT returns from this helper, not from the calling test, which goes on with
        // the failure recorded.
        ASSERT_TRUE(gui.click(label, body())) << label;
        frame();
    }
    void start_playing() {
        // With loop on, a run does not end by itself on the last frame, so playback found stopped
        // later was stopped by what the test did.
        workspace.timeline.loop_playback = true;
        click("Play");
        ASSERT_TRUE(workspace.timeline.playback.playing);
    }
    void type(std::string_view text) { frame({TextEvent{std::string(text)}}); }
    void press_enter() { frame(MainWindow::key(Key::Enter)); }
    std::size_t undo_steps() { return session().history.undo_steps.size(); }
};

TEST_F(Timeline, ShowsItsLabels) {
    open({100, 100, 100}, 2);
    // Labels count from one and session indices from zero: "L2 · F3" is the cel of layers[1] and
    // frames[2]. A frame header's label includes its duration, so these labels depend on the 100
    // ms given above.
    for (const std::string_view label : {"Timeline",        "Play",
                                         "Previous frame",  "Next frame",
                                         "Loop playback",   "Onion skin",
                                         "Duration",        "Add frame",
                                         "Duplicate frame", "Delete frame",
                                         "Move frame left", "Move frame right",
                                         "Add layer",       "Delete layer",
                                         "Layer up",        "Layer down",
                                         "Rename layer",    "Layers / Frames",
                                         "Frame 1\n100 ms", "Frame 3\n100 ms",
                                         "L2 \u00b7 F3",    "L1 \u00b7 F1"})
        EXPECT_NE(gui.probe().find(label), nullptr) << label;
    // From the top layer down.
    EXPECT_LT(widget("Layer 2").rect.min.y, widget("Layer 1").rect.min.y);
    EXPECT_LT(widget("L2 \u00b7 F1").rect.min.y, widget("L1 \u00b7 F1").rect.min.y);
}

TEST_F(Timeline, WithOneFrameTheFrameEditsAreDisabledAndSteppingKeepsIt) {
    open({100});
    for (const std::string_view label : {"Delete frame", "Move frame left", "Move frame right"})
        EXPECT_FALSE(widget(label).enabled) << label;
    EXPECT_TRUE(widget("Add frame").enabled);
    for (const std::string_view label : {"Previous frame", "Next frame"}) {
        // Playback is started again for each button because the step before stopped it. Both steps
        // lead back to index 0 here, so this checks that stepping stops playback even where the
        // frame stays the same.
        start_playing();
        click(label);
        EXPECT_EQ(session().current_frame, 0u) << label;
        EXPECT_FALSE(workspace.timeline.playback.playing) << label;
    }
}

TEST_F(Timeline, SteppingWrapsAround) {
    const struct {
        std::size_t from;
        std::string_view button;
        std::size_t to;
    } cases[] = {{2, "Next frame", 0}, {0, "Previous frame", 2}, {0, "Next frame", 1}, {2, "Previous frame", 1}};
    for (const auto& c : cases) {
        open({100, 100, 100});
        // The starting frame is set directly in the session, and the extra frame lets the panel
        // draw it before the click.
        session().current_frame = c.from;
        frame();
        click(c.button);
        EXPECT_EQ(session().current_frame, c.to) << c.button << " from " << c.from;
        // Stepping changes the selection, not the document, so there is nothing to undo.
        EXPECT_EQ(undo_steps(), 0u);
    }
}

TEST_F(Timeline, FrameButtonsEditTheDocumentOneStepEach) {
    open({100, 200});
    // The new frame goes in after the current one and becomes current: from index 0 to 1. Moving
    // it left brings it back to 0, where no further left move exists, and deleting it leaves two
    // frames after three undo steps.
    click("Add frame");
    EXPECT_EQ(session().document.frames.size(), 3u);
    EXPECT_EQ(session().current_frame, 1u);
    click("Move frame left");
    EXPECT_EQ(session().current_frame, 0u);
    EXPECT_FALSE(widget("Move frame left").enabled);
    click("Delete frame");
    EXPECT_EQ(session().document.frames.size(), 2u);
    EXPECT_EQ(undo_steps(), 3u);
}

TEST_F(Timeline, AddFrameInsertsABlankFrameAndDuplicateFrameACopyOfEveryLayer) {
    const struct {
        std::string_view button;
        bool copies;
    } cases[] = {{"Add frame", false}, {"Duplicate frame", true}};
    for (const auto& c : cases) {
        open({100, 200}, 2);
        // A different cell in each layer of the current frame, the first.
        for (std::uint32_t layer = 0; layer < 2; ++layer)
            session().document.cel_mut(layer, 0)->set(std::int32_t(layer), 1, Cell{std::nullopt, layer + 3});
        frame();
        click(c.button);
        ASSERT_EQ(session().document.frames.size(), 3u) << c.button;
        EXPECT_EQ(session().current_frame, 1u) << c.button;
        for (std::uint32_t layer = 0; layer < 2; ++layer) {
            // Layer 0 holds 3 at (0, 1) and layer 1 holds 4 at (1, 1). Position and value both
            // differ by layer, so a copy that took one layer for both would show; an added frame
            // has the default cell there.
            const Cell expected = c.copies ? Cell{std::nullopt, layer + 3} : Cell{};
            EXPECT_EQ(*session().document.cel(layer, 1)->get(std::int32_t(layer), 1), expected)
                << c.button << ", layer " << layer;
        }
        // The cells written straight into the document recorded no step, so the one counted is the
        // button's.
        EXPECT_EQ(undo_steps(), 1u) << c.button;
    }
}

TEST_F(Timeline, DeleteLayerNeedsTwoLayersAndAnUnlockedCurrentOne) {
    open({100});
    EXPECT_FALSE(widget("Delete layer").enabled);
    open({100}, 2);
    // The layer locked below must be the current one, since the button goes by the current layer's
    // lock.
    session().current_layer = 1;
    frame();
    EXPECT_TRUE(widget("Delete layer").enabled);
    // The lock is set without the panel, and a widget's enabled state is the one recorded in the
    // last frame, so a new frame must be drawn before it is read.
    session().document.layers[1].locked = true;
    frame();
    EXPECT_FALSE(widget("Delete layer").enabled);
}

TEST_F(Timeline, LayerUpAndDownCarryTheCurrentLayer) {
    open({100}, 3);
    // Index 0 is the bottom layer. Up takes "Layer 1" from index 0 to 1 with the selection
    // following, and down returns it to 0, where it can go no lower. The order ends as it began,
    // yet both moves count as undo steps.
    click("Layer up");
    EXPECT_EQ(session().current_layer, 1u);
    EXPECT_EQ(session().document.layers[1].name, "Layer 1");
    click("Layer down");
    EXPECT_EQ(session().current_layer, 0u);
    EXPECT_FALSE(widget("Layer down").enabled);
    EXPECT_EQ(undo_steps(), 2u);
}

TEST_F(Timeline, TypingZeroIntoTheDurationStoresOne) {
    open({100, 100});
    Modifiers ctrl;
    ctrl.ctrl = true;
    gui.state().modifiers = ctrl;  // Ctrl+click types into the field
    click_at(duration_field(), ctrl);
    // Ctrl is released before the typing, as Dear ImGui's text input ignores characters while Ctrl
    // alone is held.
    gui.state().modifiers = {};
    type("0");
    press_enter();
    frame();
    EXPECT_EQ(session().document.frames[0].duration_ms, 1u);
    EXPECT_EQ(undo_steps(), 1u);
    // Enter ends the edit, and no gesture may stay open after it.
    EXPECT_FALSE(session().gesture.has_value());
}

TEST_F(Timeline, ADurationDragIsOneUndoStep) {
    open({100, 100});
    const Vec2 at = duration_field();
    frame({PointerMoved{at.x, at.y}});
    frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
    std::vector<std::uint32_t> seen;
    for (int step = 1; step <= 4; ++step) {
        // Four moves of 12 pixels each. The duration is read after every one, because the drag
        // writes to the document as it goes and not first at the release.
        frame({PointerMoved{at.x + 12.0f * float(step), at.y}});
        seen.push_back(session().document.frames[0].duration_ms);
    }
    // The release comes at the last move's position, 48 pixels along, so it adds no motion of its
    // own.
    frame({PointerButtonEvent{at.x + 48, at.y, MouseButton::Primary, false, {}}});
    frame();
    // A loose bound: the test wants a clear rise from 100, not a particular drag speed.
    EXPECT_GT(session().document.frames[0].duration_ms, 105u);
    EXPECT_GT(seen.back(), seen.front());  // several values on the way
    ASSERT_EQ(undo_steps(), 1u);
    // One undo must go back to the value before the press, past all those seen during the drag.
    session().undo();
    EXPECT_EQ(session().document.frames[0].duration_ms, 100u);
    EXPECT_FALSE(session().gesture.has_value());
}

TEST_F(Timeline, AZeroMillisecondFrameShowsOneAndIsNotWrittenByLookingAtIt) {
    open({0, 100});
    click_at(duration_field());  // focus and release without a change
    frame();
    EXPECT_EQ(session().document.frames[0].duration_ms, 0u);
    EXPECT_EQ(undo_steps(), 0u);
    // The undo count alone would miss a write that recorded no step; the change counter shows that
    // nothing was written at all. The header still reads the stored 0 ms.
    EXPECT_EQ(session().change_counter, 0u);
    EXPECT_NE(gui.probe().find("Frame 1\n0 ms"), nullptr);
}

TEST_F(Timeline, AGridFrameSwitchRedrawsEveryViewAndALayerSwitchNone) {
    open({100, 100}, 2);
    // The slots are emptied first, so that whatever they hold after the click was put there by it.
    // They are emptied again below because the frame switch filled them.
    session().region_slots.assign(3, ChangedRegion::empty());
    click("Frame 2\n100 ms");
    EXPECT_EQ(session().current_frame, 1u);
    for (const ChangedRegion& slot : session().region_slots) EXPECT_EQ(slot.kind, ChangedRegion::Kind::All);
    session().region_slots.assign(3, ChangedRegion::empty());
    click("Layer 2");
    EXPECT_EQ(session().current_layer, 1u);
    for (const ChangedRegion& slot : session().region_slots) EXPECT_TRUE(slot.is_empty());
    // A click on a cel picks its layer and its frame together, here from the second of both back
    // to the first.
    click("L1 \u00b7 F1");
    EXPECT_EQ(session().current_layer, 0u);
    EXPECT_EQ(session().current_frame, 0u);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(Timeline, VisibleAndLockedSwitchToTheLayerAndAreOneStep) {
    open({100}, 2);
    click_at(widgets("Locked")[0].rect.center());  // the top row: layer 2
    EXPECT_EQ(session().current_layer, 1u);
    EXPECT_TRUE(session().document.layers[1].locked);
    // The second row down is layer 1. The click selects that layer and flips its check box, and
    // the selection adds no step of its own, so two clicks make two steps.
    click_at(widgets("Visible")[1].rect.center());
    EXPECT_EQ(session().current_layer, 0u);
    EXPECT_FALSE(session().document.layers[0].visible);
    EXPECT_EQ(undo_steps(), 2u);
}

TEST_F(Timeline, EqualNamesAreTwoRowsAndHashesShow) {
    open({100}, 2);
    // Dear ImGui hides what follows "##" in a label and derives a widget's identity from the
    // label, so plain use of such names would cut the text and make the two rows one widget.
    for (Layer& layer : session().document.layers) layer.name = "Sky##2";
    frame();
    const std::vector<ProbedWidget> rows = widgets("Sky##2");
    ASSERT_EQ(rows.size(), 2u);
    click_at(rows[0].rect.center());
    EXPECT_EQ(session().current_layer, 1u);
    click_at(rows[1].rect.center());
    EXPECT_EQ(session().current_layer, 0u);
}

TEST_F(Timeline, ALongNameKeepsTheCheckBoxesAndCelsInView) {
    open({100, 100}, 2);
    // Far wider than the window, but still under the 65536 bytes a name may hold.
    session().document.layers[1].name = std::string(40000, 'w');
    frame();
    // The probe knows the row by its full name, while its rectangle has to stay narrow.
    const ProbedWidget& name = widget(session().document.layers[1].name);
    EXPECT_LT(name.rect.width(), 300);
    for (const char* label : {"Visible", "Locked", "L2 \u00b7 F2"}) {
        const ProbedWidget shown = widgets(label).front();
        EXPECT_LT(shown.rect.max.x, float(default_window_width)) << label;
    }
    // Being in view is not enough: the check box must also take the click, with no long name lying
    // over it.
    click_at(widgets("Locked").front().rect.center());
    EXPECT_TRUE(session().document.layers[1].locked);
}

struct Renaming : Timeline {
    void SetUp() override {
        open({100}, 2);
        click("Rename layer");
        ASSERT_TRUE(workspace.timeline.layer_rename.has_value());
        frame();  // the field takes the keyboard, its text selected
    }
};

TEST_F(Renaming, EnterOrApplyNameIsOneStep) {
    for (const bool enter : {true, false}) {
        // The fixture has already been set up once by the test framework. Calling it again gives
        // the second pass a fresh document and an open rename, which the first pass closed.
        SetUp();
        const std::size_t before = undo_steps();
        type("Sky");
        if (enter) {
            press_enter();
        } else {
            // This click takes the keyboard from the field, and the typed name must survive that
            // to be applied.
            click("Apply name");
        }
        EXPECT_EQ(session().document.layers[0].name, "Sky") << enter;
        EXPECT_FALSE(workspace.timeline.layer_rename.has_value()) << enter;
        EXPECT_EQ(undo_steps(), before + 1) << enter;
    }
}

TEST_F(Renaming, ANameLongerThanAFileHoldsSaysSoAndIsNotApplied) {
    const std::string_view limit = "a name holds at most 65536 bytes";
    const auto said = [&] { return gui.probe().find(limit) != nullptr; };
    // The longest name, in characters of three bytes, then one character more.
    std::string name;
    while (name.size() + 3 <= max_name_bytes) name += "\u20AC";
    // 21845 characters of three bytes make 65535 bytes, which fits. One more makes 65538, past the
    // limit of 65536.
    type(name);
    frame();
    EXPECT_FALSE(said());
    EXPECT_TRUE(widget("Apply name").enabled);
    type("\u20AC");
    frame();
    EXPECT_TRUE(said()) << "said while the name is in the field";
    EXPECT_FALSE(widget("Apply name").enabled);
    // Backspace removes the whole three-byte character, back to 65535 bytes, and the message goes
    // with it.
    frame(MainWindow::key(Key::Backspace));
    frame();
    EXPECT_FALSE(said());
    type("\u20AC");
    frame();

    // Enter is refused on the name that is too long: the layer keeps its name, no step is recorded
    // and the field stays open with all 65538 bytes, so the user can shorten it.
    press_enter();
    EXPECT_EQ(session().document.layers[0].name, "Layer 1");
    EXPECT_EQ(undo_steps(), 0u);
    ASSERT_TRUE(workspace.timeline.layer_rename.has_value()) << "the name typed is kept";
    EXPECT_EQ(workspace.timeline.layer_rename->name.size(), name.size() + 3);
    click("Apply name");
    EXPECT_EQ(session().document.layers[0].name, "Layer 1");
    EXPECT_TRUE(said());
}

TEST_F(Renaming, AClickOnAnotherLayersNameDropsItWithoutAStep) {
    type("Sea");
    click("Layer 2");
    EXPECT_FALSE(workspace.timeline.layer_rename.has_value());
    EXPECT_EQ(session().current_layer, 1u);
    EXPECT_EQ(session().document.layers[0].name, "Layer 1");
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(Renaming, AnUndoDropsIt) {
    session().apply_edit(SetFrameDuration{0, 50});
    frame();
    ASSERT_FALSE(workspace.timeline.layer_rename.has_value());  // the edit moved the change counter
    // The rename is opened afresh after the edit, so that the undo alone accounts for its being
    // dropped.
    click("Rename layer");
    ASSERT_TRUE(workspace.timeline.layer_rename.has_value());
    session().undo();
    frame();
    EXPECT_FALSE(workspace.timeline.layer_rename.has_value());
}

TEST_F(Renaming, LosingFocusWithoutEnterKeepsIt) {
    type("Sea");
    // This label takes the keyboard away without choosing another layer, which would drop the
    // rename.
    click_at(widget("Layers / Frames").rect.center());
    EXPECT_TRUE(workspace.timeline.layer_rename.has_value());
    EXPECT_EQ(workspace.timeline.layer_rename->name, "Sea");
    EXPECT_EQ(session().document.layers[0].name, "Layer 1");
}

TEST_F(Timeline, EveryActionButRenameLoopAndOnionSkinStopsPlayback) {
    // The labels are ones that can be clicked from the first frame and the bottom layer. "Move
    // frame left" and "Layer down" are disabled there, and "Pause" is what the Play button reads
    // during a run.
    const struct {
        std::string_view label;
        bool stops;
    } cases[] = {
        {"Pause", true},           {"Previous frame", true},  {"Next frame", true},       {"Add frame", true},
        {"Duplicate frame", true}, {"Delete frame", true},    {"Move frame right", true}, {"Add layer", true},
        {"Layer up", true},        {"Frame 2\n100 ms", true}, {"Layer 2", true},          {"L2 \u00b7 F2", true},
        {"Rename layer", false},   {"Loop playback", false},  {"Onion skin", false},
    };
    for (const auto& c : cases) {
        open({100, 100, 100}, 2);
        // open() keeps this setting, so it is put back to off for every case; start_playing() does
        // the same for the loop by turning it on.
        workspace.timeline.onion_skin = false;
        start_playing();
        click(c.label);
        EXPECT_EQ(workspace.timeline.playback.playing, !c.stops) << c.label;
    }
}

// In the main window the clock ticks before the panels, and a Play in the timeline freezes that frame's canvas.
TEST(TimelineInTheMainWindow, PlayingFreezesTheCanvasAndHidesTheOnionSkin) {
    MainWindow window;
    window.session() = testing::timeline_session({100, 100});
    Workspace& workspace = window.editor().workspace;
    workspace.timeline.onion_skin = true;
    window.frame();
    const ProbedWidget* add = window.gui.probe().find("Add frame");
    ASSERT_NE(add, nullptr);
    EXPECT_GT(add->rect.min.y, float(default_window_height) / 2);  // in the bottom panel
    ASSERT_TRUE(window.click("Play"));
    EXPECT_TRUE(workspace.timeline.playback.playing);
    EXPECT_FALSE(workspace.canvas_view_state.onion_skin_visible);
    EXPECT_FALSE(canvas_editable(workspace));
    window.frame();
    EXPECT_NE(window.gui.probe().find("Pause"), nullptr);
    // An edit during the run moves the change counter, which the next tick notices. The onion_skin
    // setting stayed on throughout, so the skin shows again once playback ends.
    window.session().apply_edit(SetFrameDuration{0, 50});
    window.frame();
    EXPECT_FALSE(workspace.timeline.playback.playing);  // stopped by the tick
    EXPECT_TRUE(workspace.canvas_view_state.onion_skin_visible);
}

TEST(VisibleSpan, OnlyTheCellsThatOverlap) {
    const struct {
        // Cell i covers pitch units from start + i * pitch, and the span is half open. From 5 to
        // 25 with a pitch of 10 touches cells 0, 1 and 2, giving {0, 3}; from 0 to 100 stops short
        // of cell 10, which begins at 100.
        float from, to, start, pitch;
        std::size_t count;
        IndexSpan span;
    } cases[] = {
        {0, 100, 0, 10, 50, {0, 10}},   {5, 25, 0, 10, 50, {0, 3}},
        {95, 1000, 0, 10, 10, {9, 10}}, {0, 20, 30, 10, 5, {}},
        {-50, 15, 0, 10, 5, {0, 2}},    {0, 100, 0, 10, 0, {}},
        {10, 10, 0, 10, 5, {}},         {40000, 40100, 0, 10, 100000, {4000, 4010}},
    };
    // Every case without overlap expects the default span, so an empty answer has one form whether
    // the range is empty, there are no cells or they lie elsewhere.
    for (const auto& c : cases) EXPECT_EQ(visible_span(c.from, c.to, c.start, c.pitch, c.count), c.span) << c.from;
}

TEST_F(Timeline, AThousandsOfFramesGridBuildsOnlyWhatShows) {
    // 64 layers of 4096 frames are 262144 cels, far too many to build each frame.
    open(std::vector<std::uint32_t>(4096, 100), 64);
    // The top left cel is in view and the one in the opposite corner is not, so the sum must be
    // one.
    const std::size_t cels = widgets("L64 \u00b7 F1").size() + widgets("L1 \u00b7 F4096").size();
    EXPECT_EQ(widgets("L64 \u00b7 F1").size(), 1u);
    EXPECT_EQ(cels, 1u);
    EXPECT_LT(gui.probe().widgets().size(), 400u);
}

}  // namespace
}  // namespace vorlatine
