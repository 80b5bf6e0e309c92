// What the editor the creator builds does with its unsaved work when the window or the display goes: the backup is
// written then and there when the document has unsaved changes, nothing is left for the next start when it has
// none, and a run without a place for backups says why it kept nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_editor.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_folder.hpp"
#include "vorlatine_app/startup.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The editor as main builds it, in an application folder of its own (or, when asked, with none: no APPDATA,
// XDG_CONFIG_HOME or HOME), its frames run by the headless driver, and beside it the same editor without autosave,
// which takes the same input and so holds the document the first should keep.
struct EditorRun {
    TempFolder app_folder;
    std::optional<ScopedEnv> environment;
    HeadlessGui gui;
    std::unique_ptr<App> app;
    HeadlessEditor twin;

    explicit EditorRun(bool with_folder = true) {
        using Variables = std::initializer_list<std::pair<const char*, const char*>>;
        if (with_folder)
            environment.emplace(Variables{{"APPDATA", app_folder.path().c_str()}});
        else
            environment.emplace(Variables{{"APPDATA", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}});
        StartupArgs args{Preferences{}, std::nullopt, std::nullopt, std::make_shared<bool>(false), CrashTest::None};
        // The first backup comes a quarter of a second in, should a case wait for one.
        args.autosave_interval = 0.25;
        app = create_editor(std::move(args), {gui.gui(), &gui.textures(), &gui.fonts(), nullptr});
        frame({});
    }

    fs::path recovery() const { return app_folder / "Vorlatine" / "recovery"; }
    void frame(InputEvents events) {
        gui.frame(events, [&](UiContext& ui) { app->update(ui.frame()); });
        twin.frame(std::move(events));
    }
    // A click of the default tool in the middle of the canvas, which paints a cell.
    void stroke() {
        const ProbedWidget* canvas = twin.gui.probe().find("Canvas");
        ASSERT_NE(canvas, nullptr);
        const Vec2 middle = canvas->rect.center();
        frame({PointerMoved{middle.x, middle.y}});
        frame({PointerButtonEvent{middle.x, middle.y, MouseButton::Primary, true, {}}});
        frame({PointerButtonEvent{middle.x, middle.y, MouseButton::Primary, false, {}}});
    }
    std::string twin_document() const { return write_project(twin.editor.document.session.document); }
};

TEST(LostWork, AStrokeIsBackedUpAtOnceForTheNextStart) {
    EditorRun run;
    ASSERT_NO_FATAL_FAILURE(run.stroke());
    ASSERT_TRUE(list_recovery_files(run.recovery()).empty()) << "no automatic backup yet";

    const KeptWork kept = run.app->keep_work();
    ASSERT_EQ(kept.state, KeptWork::State::BackedUp) << kept.why;
    EXPECT_EQ(list_recovery_files(run.recovery()), std::vector<fs::path>{kept.backup});
    EXPECT_EQ(read_file(kept.backup), run.twin_document());
    run.app.reset();  // the process's end lets go of the slot
    EXPECT_EQ(Autosave::create(run.recovery()).earlier_backups(), std::vector<fs::path>{kept.backup});
}

TEST(LostWork, NothingIsLeftForTheNextStartWithoutUnsavedChanges) {
    struct Case {
        const char* what;
        std::function<void(EditorRun&)> steps;
    };
    const Case cases[] = {
        {"nothing changed", [](EditorRun&) {}},
        // A backup written while the document differed from its file would bring back work that is saved.
        {"changed, backed up and undone",
         [](EditorRun& run) {
             ASSERT_NO_FATAL_FAILURE(run.stroke());
             for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                  list_recovery_files(run.recovery()).empty() && std::chrono::steady_clock::now() < until;)
                 run.frame({});
             ASSERT_EQ(list_recovery_files(run.recovery()).size(), 1u) << "no automatic backup came";
             run.frame({key_press(Key::Z, ctrl())});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRun run;
        ASSERT_NO_FATAL_FAILURE(c.steps(run));
        EXPECT_EQ(run.app->keep_work(), KeptWork{});
        EXPECT_TRUE(list_recovery_files(run.recovery()).empty());
    }
}

TEST(LostWork, ARunWithoutAnApplicationFolderSaysWhyItKeptNothing) {
    EditorRun run(false);
    ASSERT_NO_FATAL_FAILURE(run.stroke());
    EXPECT_EQ(run.app->keep_work(),
              (KeptWork{KeptWork::State::NotKept,
                        {},
                        "there is no application folder to keep a backup in (APPDATA, XDG_CONFIG_HOME and HOME are "
                        "unset)"}));
}

}  // namespace
}  // namespace vorlatine
