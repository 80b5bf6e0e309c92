// What main hands the window shell and the creator: the start-up file, the
// window options, and the editor the creator builds.
#include "vorlatine_app/startup.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "support/counted_wakes.hpp"
#include "support/headless_editor.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine {
namespace {

TEST(StartupFile, TheFirstArgumentJoinedToTheCurrentFolder) {
    const auto here = std::filesystem::current_path();
    const char* none[] = {"vorlatine"};
    const char* empty[] = {"vorlatine", ""};
    const char* relative[] = {"vorlatine", "cat.vorlatine", "ignored"};
    const char* absolute[] = {"vorlatine", "/pictures/cat.vorlatine"};
    EXPECT_EQ(startup_file_from_arguments(1, none), std::nullopt);
    EXPECT_EQ(startup_file_from_arguments(2, empty), std::nullopt);
    EXPECT_EQ(startup_file_from_arguments(3, relative), here / "cat.vorlatine");
    EXPECT_EQ(startup_file_from_arguments(2, absolute), std::filesystem::path("/pictures/cat.vorlatine"));
}

TEST(StartupWindow, OptionsFromThePreferencesAndTheCrashTest) {
    const WindowOptions plain = startup_window_options(Preferences{}, CrashTest::None);
    EXPECT_EQ(plain.title, "Vorlatine");
    EXPECT_EQ(plain.inner_width, 1240);
    EXPECT_EQ(plain.inner_height, 820);
    EXPECT_EQ(plain.min_width, 880);
    EXPECT_EQ(plain.min_height, 560);
    EXPECT_FALSE(plain.maximized);
    EXPECT_FALSE(plain.hidden);
    EXPECT_EQ(plain.icon.width, 256u);
    EXPECT_EQ(plain.icon.height, 256u);

    Preferences saved;
    saved.window = WindowGeometry{std::pair(100.0f, 50.0f), {1000.0f, 700.0f}, true};
    const WindowOptions restored = startup_window_options(saved, CrashTest::Frame);
    EXPECT_EQ(restored.inner_width, 1000);
    EXPECT_EQ(restored.inner_height, 700);
    EXPECT_TRUE(restored.maximized);
    EXPECT_TRUE(restored.hidden) << "a crash-test run shows no window";
    EXPECT_TRUE(startup_window_options(saved, CrashTest::Start).hidden);
}

CreationContext creation_of(HeadlessGui& gui) { return {gui.gui(), &gui.textures(), &gui.fonts(), nullptr}; }

// The editor's application folder (APPDATA) is a fresh one, so that its backups and recovery never reach the
// folder of the user who runs the tests.
struct CreateEditor : ::testing::Test {
    testing::TempFolder app_folder;
    testing::ScopedEnv appdata{{"APPDATA", app_folder.path().c_str()}};
};

TEST_F(CreateEditor, TheStartCrashTestFailsBeforeTheEditorExists) {
    HeadlessGui gui;
    auto created = std::make_shared<bool>(false);
    StartupArgs args{Preferences{}, std::nullopt, std::nullopt, created, CrashTest::Start};
    const auto report = run_guarded(
        [&]() -> std::expected<void, WindowError> {
            create_editor(std::move(args), creation_of(gui));
            return {};
        },
        *created);
    EXPECT_FALSE(*created);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, "Vorlatine can't start");
    EXPECT_EQ(report->message.rfind("Vorlatine could not start.\n\nDetails: VORLATINE_TEST_CRASH=start at ", 0), 0u)
        << report->message;
}

TEST_F(CreateEditor, TheFrameCrashTestFailsInTheFirstFrameAfterTheEditorExists) {
    HeadlessGui gui;
    testing::TempFolder folder;
    auto created = std::make_shared<bool>(false);
    StartupArgs args{Preferences{}, folder / "preferences.txt", folder / "missing.vorlatine", created,
                     CrashTest::Frame};
    std::unique_ptr<App> app = create_editor(std::move(args), creation_of(gui));
    EXPECT_TRUE(*created);
    const auto report = run_guarded(
        [&]() -> std::expected<void, WindowError> {
            gui.frame([&](UiContext& ui) { app->update(ui.frame()); });
            return {};
        },
        *created);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, "Vorlatine stopped");
    EXPECT_NE(report->message.find("Details: VORLATINE_TEST_CRASH=frame at "), std::string::npos) << report->message;
}

// The textures the frame's draw commands sample.
std::set<std::uintptr_t> drawn_textures(HeadlessGui& gui) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    std::set<std::uintptr_t> drawn;
    if (const ImDrawData* data = ImGui::GetDrawData()) {
        for (int list = 0; list < data->CmdListsCount; ++list) {
            for (const ImDrawCmd& command : data->CmdLists[list]->CmdBuffer)
                drawn.insert(reinterpret_cast<std::uintptr_t>(command.GetTexID()));
        }
    }
    ImGui::SetCurrentContext(previous);
    return drawn;
}

TEST_F(CreateEditor, TheEditorDrawsItsFramesWithTheLentToolkit) {
    HeadlessGui gui;
    auto created = std::make_shared<bool>(false);
    StartupArgs args{Preferences{}, std::nullopt, std::nullopt, created, CrashTest::None};
    std::unique_ptr<App> app = create_editor(std::move(args), creation_of(gui));
    const FrameRequests requests = gui.frame([&](UiContext& ui) { app->update(ui.frame()); });
    EXPECT_EQ(requests.title, "Untitled \u2014 Vorlatine");
    // Its text comes from the lent fonts' atlas, and the canvas from textures it made in the lent store.
    const std::set<std::uintptr_t> drawn = drawn_textures(gui);
    EXPECT_TRUE(drawn.contains(gui.font_atlas().value));
    std::size_t made_and_drawn = 0;
    for (const auto& record : gui.textures().log()) {
        made_and_drawn += record.call == RecordingTextureStore::Call::Create && record.texture != gui.font_atlas() &&
                          drawn.contains(record.texture.value);
    }
    EXPECT_GT(made_and_drawn, 0u) << "no texture the editor made in the lent store is drawn";
}

// The file named on the command line opens behind the first frames: the window is drawn before it has been read.
TEST_F(CreateEditor, TheStartupFileOpensAfterTheFirstFrame) {
    testing::TempFolder folder;
    Document large = *Document::create(1024, 1024, builtin_fonts().front().font);
    large.frames.push_back(Frame{100});
    large.cels.push_back(large.cels.front());
    testing::write_file(folder / "big.vorlatine", write_project(large));
    HeadlessGui gui;
    StartupArgs args{Preferences{}, std::nullopt, folder / "big.vorlatine", std::make_shared<bool>(false),
                     CrashTest::None};
    std::unique_ptr<App> app = create_editor(std::move(args), creation_of(gui));
    const auto frame = [&] { return gui.frame([&](UiContext& ui) { app->update(ui.frame()); }); };
    EXPECT_EQ(frame().title, "Untitled \u2014 Vorlatine");
    // The title is sent when it changes.
    std::string title;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (title != "big \u2014 Vorlatine" && std::chrono::steady_clock::now() < until) {
        if (auto sent = frame().title) title = *sent;
    }
    EXPECT_EQ(title, "big \u2014 Vorlatine");
}

// A shortened interval is the time the first frame asks to be followed by, the autosave's first check; the
// program keeps the usual one.
TEST_F(CreateEditor, TheAutosaveChecksAtTheIntervalItIsCreatedWith) {
    EXPECT_EQ(StartupArgs{}.autosave_interval, autosave_interval);
    for (const double interval : {0.25, 0.5}) {
        SCOPED_TRACE(interval);
        HeadlessGui gui;
        StartupArgs args{Preferences{}, std::nullopt, std::nullopt, std::make_shared<bool>(false), CrashTest::None};
        args.autosave_interval = interval;
        std::unique_ptr<App> app = create_editor(std::move(args), creation_of(gui));
        const FrameRequests requests = gui.frame([&](UiContext& ui) { app->update(ui.frame()); });
        EXPECT_EQ(requests.repaint_after, interval);
        EXPECT_TRUE(std::filesystem::is_directory(app_folder / "Vorlatine" / "recovery"));
    }
}

// The shell lends the editor the window's wake: a backup's end is taken up in the frame it brings, not at the next
// check.
TEST_F(CreateEditor, TheBackupsWakeTheLentWindow) {
    HeadlessGui gui;
    testing::CountedWakes wakes;
    CreationContext creation = creation_of(gui);
    creation.wake = wakes.wake();
    StartupArgs args{Preferences{}, std::nullopt, std::nullopt, std::make_shared<bool>(false), CrashTest::None};
    args.autosave_interval = 0.25;
    std::unique_ptr<App> app = create_editor(std::move(args), creation);
    const HeadlessGui::Body body = [&](UiContext& ui) { app->update(ui.frame()); };
    // The same window in the driver says where the canvas lies; the untitled image fills the middle of it, where
    // the default tool's click paints a cell.
    testing::HeadlessEditor replica;
    replica.frame();
    const ProbedWidget* canvas = replica.gui.probe().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const Vec2 middle = canvas->rect.center();
    gui.frame(body);
    gui.frame({PointerMoved{middle.x, middle.y}}, body);
    gui.frame({PointerButtonEvent{middle.x, middle.y, MouseButton::Primary, true, {}}}, body);
    gui.frame({PointerButtonEvent{middle.x, middle.y, MouseButton::Primary, false, {}}}, body);
    gui.state().time = 1.0;
    gui.frame(body);
    EXPECT_TRUE(wakes.wait_for(1));
}

}  // namespace
}  // namespace vorlatine
