/*
 * Checks what DesktopFileDialogs asks of the native dialog and what it keeps between dialogs, with
 * no real dialog opened. A scripted callback stores a copy of each request and returns the next
 * prepared path, or nullopt for a cancel. A test therefore loads its answers first, calls an
 * operation, then reads the stored request for the save flag, filter, proposed name and start
 * folder. The remembered folder is the state that links one call to the next, so the order of
 * calls within a test matters.
 */
#include "vorlatine_app/files/file_dialogs.hpp"

#include <gtest/gtest.h>

namespace vorlatine {
namespace {

// Records each request and answers with the next scripted path.
struct ScriptedNative {
    std::vector<NativeDialogRequest> requests;
    std::vector<std::optional<Path>> answers;
    // The callback captures this, so the ScriptedNative must stay in place and outlive the dialogs
    // object built from it. Each dialog takes one answer from the front, so answers needs an entry
    // for every dialog the test opens.
    NativeDialog dialog() {
        return [this](const NativeDialogRequest& r) {
            requests.push_back(r);
            auto answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
    }
};

TEST(FileDialogs, FirstSaveProposesUntitledInTheDefaultFolder) {
    ScriptedNative native;
    native.answers = {Path("/art/pics/cat.vorlatine"), Path("/art/pics/cat.png")};
    DesktopFileDialogs dialogs(native.dialog());
    EXPECT_EQ(dialogs.save_project("Untitled"), Path("/art/pics/cat.vorlatine"));
    ASSERT_EQ(native.requests.size(), 1u);
    const auto& first = native.requests[0];
    EXPECT_TRUE(first.save);
    // Nothing has been chosen yet, so the request leaves the start folder unset.
    EXPECT_FALSE(first.start_folder);
    EXPECT_EQ(first.proposed_name, "Untitled.vorlatine");
    EXPECT_EQ(first.filter.name, "Vorlatine project");
    EXPECT_EQ(first.filter.extensions, std::vector<std::string>{"vorlatine"});

    // The next dialog of any kind starts where the last file was chosen.
    dialogs.save_png("cat");
    EXPECT_EQ(native.requests[1].start_folder, Path("/art/pics"));
    EXPECT_EQ(native.requests[1].proposed_name, "cat.png");
    EXPECT_EQ(dialogs.last_folder(), Path("/art/pics"));
}

TEST(FileDialogs, CancelAndBareNamesKeepTheFolder) {
    ScriptedNative native;
    native.answers = {std::nullopt, Path("bare.gif")};
    DesktopFileDialogs dialogs(native.dialog());
    dialogs.set_last_folder("/gone/folder");
    EXPECT_EQ(dialogs.open_project(), std::nullopt);
    // Neither answer carries a folder: a cancel has no path at all and "bare.gif" has an empty
    // parent path. The folder set above therefore has to survive both.
    EXPECT_EQ(dialogs.save_gif("x"), Path("bare.gif"));
    EXPECT_EQ(dialogs.last_folder(), Path("/gone/folder"));
    // A remembered folder that no longer exists is still handed to the dialog.
    EXPECT_EQ(native.requests[0].start_folder, Path("/gone/folder"));
    EXPECT_FALSE(native.requests[0].proposed_name);
}

TEST(FileDialogs, EmptyRememberedFolderIsNotUsed) {
    ScriptedNative native;
    native.answers = {std::nullopt};
    DesktopFileDialogs dialogs(native.dialog());
    dialogs.set_last_folder("");
    // The empty path is kept and returned as it was set; only the request treats it as no folder.
    EXPECT_EQ(dialogs.last_folder(), Path(""));
    dialogs.open_font();
    EXPECT_FALSE(native.requests[0].start_folder);
}

TEST(FileDialogs, FiltersOfEveryOperation) {
    struct Case {
        const char* name;
        std::function<void(DesktopFileDialogs&)> call;
        bool save;
        const char* filter;
        std::vector<std::string> extensions;
        std::optional<std::string> proposed;
    };
    const Case cases[] = {
        {"open project", [](auto& d) { d.open_project(); }, false, "Vorlatine project", {"vorlatine"}, {}},
        {"save project", [](auto& d) { d.save_project("n"); }, true, "Vorlatine project", {"vorlatine"}, "n.vorlatine"},
        {"save png", [](auto& d) { d.save_png("n"); }, true, "PNG image", {"png"}, "n.png"},
        {"save gif", [](auto& d) { d.save_gif("n"); }, true, "GIF animation", {"gif"}, "n.gif"},
        {"save text", [](auto& d) { d.save_text("n"); }, true, "Plain text", {"txt"}, "n.txt"},
        {"open font", [](auto& d) { d.open_font(); }, false, "Font", {"vorlafont", "ttf", "otf"}, {}},
        {"save font", [](auto& d) { d.save_font("n"); }, true, "Vorlatine font", {"vorlafont"}, "n.vorlafont"},
    };
    for (const auto& c : cases) {
        ScriptedNative native;
        // A cancel is enough, since only the request is checked. Fresh objects for each case keep
        // one operation's request out of the next one's.
        native.answers = {std::nullopt};
        DesktopFileDialogs dialogs(native.dialog());
        c.call(dialogs);
        ASSERT_EQ(native.requests.size(), 1u) << c.name;
        EXPECT_EQ(native.requests[0].save, c.save) << c.name;
        EXPECT_EQ(native.requests[0].filter.name, c.filter) << c.name;
        EXPECT_EQ(native.requests[0].filter.extensions, c.extensions) << c.name;
        EXPECT_EQ(native.requests[0].proposed_name, c.proposed) << c.name;
    }
}

}  // namespace
}  // namespace vorlatine
