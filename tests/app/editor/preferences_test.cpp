/*
 * Pins down the preferences text format, the delayed saving of changes and the folder the file
 * lives in. The format tests compare whole records: text goes through parse_preferences and must
 * equal a default record with a few edits, or a record goes through write_preferences and must
 * give exact text. The saver tests feed update() made-up times and count writes in a memory store,
 * so no real clock or disk is involved. The last tests set environment variables and write a real
 * file in the temporary folder.
 */
#include "vorlatine_app/editor/preferences.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/scoped_environment.hpp"
#include "vorlatine_app/files/application_folder.hpp"

namespace vorlatine {
namespace {

// Puts the version 1 header in front, so a case spells out just the lines it is about. Cases that
// test the header itself write their whole text instead.
std::string file(std::string_view body) { return "vorlatine-preferences 1\n" + std::string(body); }

TEST(Preferences, ReaderCases) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(Preferences&)> expect;  // edits the default record into the expected one
    };
    // An empty lambda means the text must leave the defaults untouched. Comparing the whole record
    // also catches a line that changes some other field by mistake.
    const Case cases[] = {
        {"header only", file(""), [](Preferences&) {}},
        {"newer header gives defaults", "vorlatine-preferences 2\ngrid 1\n", [](Preferences&) {}},
        {"no header", "grid 1\n", [](Preferences&) {}},
        {"empty text", "", [](Preferences&) {}},
        {"bom and crlf", "\xEF\xBB\xBFvorlatine-preferences 1\r\ngrid 1\r\nonion 1  \r\n",
         [](Preferences& p) { p.grid = p.onion = true; }},
        {"small window raised to the minimum", file("window-size 300 200\n"),
         [](Preferences& p) {
             // 300 is raised to 880 and 200 to 560. Without position and maximized lines the
             // window has no position and is not maximized.
             p.window = WindowGeometry{std::nullopt, {880, 560}, false};
         }},
        {"size, position, maximized", file("window-size 1300.5 900\nwindow-position -10 20\nwindow-maximized 1\n"),
         [](Preferences& p) {
             // Fractions and negative positions survive: 1300.5 is not rounded and -10 is a valid
             // place, as on a screen left of the main one.
             p.window = WindowGeometry{std::pair{-10.0f, 20.0f}, {1300.5f, 900}, true};
         }},
        {"one number forgets a size read before", file("window-size 1000 700\nwindow-size 1000\n"),
         [](Preferences&) {}},
        {"position without size", file("window-position 5 5\nwindow-maximized 1\n"), [](Preferences&) {}},
        {"infinite size is invalid", file("window-size inf 700\n"), [](Preferences&) {}},
        {"exponent and sign accepted", file("window-size +1e3 7e2\n"),
         [](Preferences& p) {
             // +1e3 reads as 1000 and 7e2 as 700, both above the minimum, so neither is raised.
             p.window = WindowGeometry{std::nullopt, {1000, 700}, false};
         }},
        {"bad position keeps size", file("window-size 1000 700\nwindow-position x 1\n"),
         [](Preferences& p) {
             // A bad position costs the position alone. A bad size is harsher: in the cases above
             // it leaves no window record at all.
             p.window = WindowGeometry{std::nullopt, {1000, 700}, false};
         }},
        {"maximized yes is false", file("window-size 1000 700\nwindow-maximized yes\n"),
         [](Preferences& p) {
             p.window = WindowGeometry{std::nullopt, {1000, 700}, false};
         }},
        {"grid yes ignored", file("grid 1\ngrid yes\n"), [](Preferences& p) { p.grid = true; }},
        {"later line wins", file("looping 0\nlooping 1\nlooping 0\n"), [](Preferences& p) { p.looping = false; }},
        {"keys are case sensitive", file("Grid 1\n"), [](Preferences&) {}},
        {"line without space ignored", file("grid\n"), [](Preferences&) {}},
        {"export-scale 0 and 65 ignored", file("export-scale 0\nexport-scale 65\n"), [](Preferences&) {}},
        {"export-scale with plus", file("export-scale +8\n"), [](Preferences& p) { p.export_scale = 8; }},
        {"export-scale overflow and sign alone", file("export-scale 99999999999999999999\nexport-scale +\n"),
         [](Preferences&) {}},
        {"right-tool select ignored", file("right-tool rect\nright-tool select\n"),
         [](Preferences& p) { p.right_tool = Tool::Rectangle; }},
        {"timeline height", file("timeline-height 300.25\ntimeline-height -1\ntimeline-height nan\n"),
         [](Preferences& p) { p.timeline_height = 300.25f; }},
        {"last-dir keeps spaces", file("last-dir /home/me/My Pictures\n"),
         [](Preferences& p) { p.last_dir = "/home/me/My Pictures"; }},
        {"export format and loop", file("export-format gif\nexport-format bmp\nexport-loop 0\n"),
         [](Preferences& p) {
             // The unknown format bmp does not reset the gif read before it. The same pattern
             // holds for right-tool, timeline-height and grid: a bad value keeps the last good
             // one.
             p.export_format = ExportFormat::Gif;
             p.export_loop = false;
         }},
    };
    for (const auto& c : cases) {
        // A fresh default for each case, so the edits of one case cannot leak into the next.
        Preferences expected;
        c.expect(expected);
        EXPECT_EQ(parse_preferences(c.text), expected) << c.name;
    }
}

// The text is compared as a whole, so the order of the keys and the form of the numbers count too:
// 210 has no decimal point and 820.5 keeps its fraction. Flags left at their defaults are written
// as well.
TEST(Preferences, WrittenText) {
    Preferences p;
    p.window = WindowGeometry{std::pair{12.0f, -3.5f}, {1240, 820.5f}, false};
    p.grid = true;
    p.timeline_height = 210;
    // Text is not written as a right tool; the line says eraser instead, as the expected text
    // below shows.
    p.right_tool = Tool::Text;
    p.last_dir = "/tmp/art";
    p.export_format = ExportFormat::Txt;
    p.export_scale = 16;
    EXPECT_EQ(write_preferences(p),
              "vorlatine-preferences 1\n"
              "window-size 1240 820.5\n"
              "window-position 12 -3.5\n"
              "window-maximized 0\n"
              "grid 1\n"
              "transparency 0\n"
              "onion 0\n"
              "looping 1\n"
              "animation-tab 0\n"
              "timeline-height 210\n"
              "right-tool eraser\n"
              "last-dir /tmp/art\n"
              "export-format txt\n"
              "export-scale 16\n"
              "export-loop 1\n");
}

// The record and the size given to the window are kept apart: parsing stores large values as they
// are, and window_inner_size turns them into bounded whole numbers. A record without a window
// gives 1240 by 820.
TEST(Preferences, WindowSizeForTheOptionsIsBounded) {
    Preferences p;
    EXPECT_EQ(window_inner_size(p), (std::pair{1240, 820}));
    // 3.4e38 lies just below the largest float, so it is finite and accepted. Converting it to int
    // without bounding it first would be undefined behavior.
    p = parse_preferences(file("window-size 3.4e38 1e9\n"));
    ASSERT_TRUE(p.window);
    EXPECT_EQ(p.window->size.first, 3.4e38f);  // the record keeps what the file holds
    EXPECT_EQ(window_inner_size(p), (std::pair{16384, 16384}));
    p = parse_preferences(file("window-size 1000.7 600\n"));
    // The fraction is cut off, not rounded: 1000.7 becomes 1000.
    EXPECT_EQ(window_inner_size(p), (std::pair{1000, 600}));
}

TEST(Preferences, RoundTrip) {
    Preferences p;
    // Values such as 0.1f and 333333.33f have no exact decimal form. They come back equal only if
    // the writer prints enough digits to name the same float again.
    p.window = WindowGeometry{std::pair{0.1f, 1e7f}, {1000.3f, 333333.33f}, true};
    p.transparency = p.onion = p.animation_tab = true;
    p.looping = false;
    p.timeline_height = 0.1f;
    p.right_tool = Tool::ColorPicker;
    p.last_dir = "/a b/c";
    p.export_format = ExportFormat::Gif;
    // 64 is the largest scale the reader takes; 65 is ignored in the reader cases.
    p.export_scale = 64;
    p.export_loop = false;
    EXPECT_EQ(parse_preferences(write_preferences(p)), p);
}

TEST(Preferences, FolderThatWouldBreakTheFileIsNotWritten) {
    Preferences p;
    // A line break inside the folder would end its line early and turn the rest into a line of its
    // own. The second path is not valid UTF-8. In these cases the whole last-dir line is left out,
    // and the other settings are still written.
    for (const char* bad : {"/tmp/a\nb", "/tmp/\xff\xfe", "/tmp/a\rb"}) {
        p.last_dir = std::filesystem::path(bad);
        const std::string text = write_preferences(p);
        EXPECT_EQ(text.find("last-dir"), std::string::npos) << text;
        EXPECT_FALSE(parse_preferences(text).last_dir);
    }
}

// A store in memory that counts writes.
struct MemoryStore : PreferencesStore {
    // Empty until the first write, which stands for a file that does not exist yet.
    std::optional<std::string> text;
    int writes = 0;
    std::optional<std::string> read_text() override { return text; }
    bool write_text(const std::string& t) override {
        text = t;
        ++writes;
        return true;
    }
};

// update() gives the seconds until it wants to be called again, or nothing when no write is
// waiting.
TEST(PreferencesSaver, WritesOneSecondAfterTheLastChange) {
    auto store = std::make_shared<MemoryStore>();
    PreferencesSaver saver{false, 0.0, Preferences{}, store};
    Preferences p;
    EXPECT_EQ(saver.update(p, 0.0, false), std::nullopt);  // nothing changed

    p.grid = true;
    EXPECT_EQ(saver.update(p, 10.0, false), 1.0);
    p.onion = true;
    EXPECT_EQ(saver.update(p, 10.6, false), 1.0);  // the second change restarts the second
    // 0.9 seconds after the change at 10.6 it is still too early. The answer is the full second
    // again, not the 0.1 that remains.
    EXPECT_EQ(saver.update(p, 11.5, false), 1.0);
    EXPECT_EQ(store->writes, 0);
    // 10.6 + 1.0 = 11.6: the second is over, so this call writes and has nothing left to wait for.
    EXPECT_EQ(saver.update(p, 11.6, false), std::nullopt);
    EXPECT_EQ(store->writes, 1);
    EXPECT_EQ(parse_preferences(*store->text), p);
    EXPECT_EQ(saver.update(p, 20.0, true), std::nullopt);  // the same state is never written twice
    EXPECT_EQ(store->writes, 1);
}

TEST(PreferencesSaver, ClosingWritesAtOnce) {
    auto store = std::make_shared<MemoryStore>();
    PreferencesSaver saver{false, 0.0, Preferences{}, store};
    Preferences p;
    p.export_scale = 9;
    // The last argument says that the application is closing, which skips the one-second wait.
    // Without it a change made just before the end would be lost.
    EXPECT_EQ(saver.update(p, 5.0, true), std::nullopt);
    EXPECT_EQ(store->writes, 1);
}

TEST(PreferencesSaver, NeverOverwritesANewerFile) {
    // A byte order mark, a plus sign and a carriage return do not hide a newer version: +12 still
    // counts as 12.
    for (const char* first : {"vorlatine-preferences 2", "\xEF\xBB\xBFvorlatine-preferences +12\r",
                              "vorlatine-preferences 99999999999999999999999"}) {
        auto store = std::make_shared<MemoryStore>();
        store->text = std::string(first) + "\ngrid 1\n";
        PreferencesSaver saver{false, 0.0, Preferences{}, store};
        Preferences p;
        p.grid = true;
        // There is a change and the application is closing, so a write would happen here if the
        // stored header did not forbid it.
        saver.update(p, 0.0, true);
        // An overflowing version is no number: that file is an old one and may be replaced.
        const bool overflow = std::string_view(first).ends_with("999");
        EXPECT_EQ(store->writes, overflow ? 1 : 0) << first;
    }
    // The same version, a sign without digits and foreign text are not newer versions, so the file
    // is replaced.
    for (const char* older : {"vorlatine-preferences 1", "vorlatine-preferences +", "something else"}) {
        auto store = std::make_shared<MemoryStore>();
        store->text = std::string(older) + "\n";
        PreferencesSaver saver{false, 0.0, Preferences{}, store};
        Preferences p;
        p.grid = true;
        saver.update(p, 0.0, true);
        EXPECT_EQ(store->writes, 1) << older;
    }
}

TEST(PreferencesSaver, WithoutAStoreNothingIsWritten) {
    PreferencesSaver saver;
    Preferences p;
    p.grid = true;
    EXPECT_EQ(saver.update(p, 0.0, true), std::nullopt);
    // With nowhere to write, the change must not stay pending, or the saver would keep asking for
    // another call.
    EXPECT_FALSE(saver.pending);
}

TEST(ApplicationFolder, ChosenFromTheEnvironment) {
    struct Case {
        const char* appdata;
        const char* xdg;
        const char* home;
        std::optional<std::string> expected;
    };
    // APPDATA comes first, then XDG_CONFIG_HOME if it is an absolute path, then .config under
    // HOME. Empty strings count as unset, and a path that is not valid UTF-8 gives no folder.
    const Case cases[] = {
        {"/w/appdata", "/w/xdg", "/w/home", "/w/appdata/Vorlatine"},
        {nullptr, "/w/xdg", "/w/home", "/w/xdg/Vorlatine"},
        {nullptr, "relative/xdg", "/w/home", "/w/home/.config/Vorlatine"},
        {nullptr, nullptr, "/w/home", "/w/home/.config/Vorlatine"},
        {"", "", "", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
        {"/w/\xff", nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        testing::ScopedEnv env{{"APPDATA", c.appdata}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
        auto folder = application_folder();
        // Fatal, because the code below dereferences both values when there is a folder.
        ASSERT_EQ(folder.has_value(), c.expected.has_value()) << (c.appdata ? c.appdata : "-");
        if (!folder) {
            EXPECT_FALSE(preferences_path());
            EXPECT_FALSE(fonts_folder());
            EXPECT_FALSE(recovery_folder());
            continue;
        }
        EXPECT_EQ(folder->string(), *c.expected);
        EXPECT_EQ(preferences_path()->string(), *c.expected + "/preferences.txt");
        EXPECT_EQ(fonts_folder()->string(), *c.expected + "/fonts");
        EXPECT_EQ(recovery_folder()->string(), *c.expected + "/recovery");
    }
}

TEST(PreferencesFile, WritesIntoANewPrivateFolderAndReadsBack) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto base = std::filesystem::temp_directory_path() / ("vorlatine-prefs-" + std::to_string(getpid()));
    std::filesystem::remove_all(base);
    const auto path = base / "Vorlatine" / "preferences.txt";
    PreferencesFile file(path);
    EXPECT_FALSE(file.read_text());
    Preferences p;
    p.onion = true;
    // Neither base nor its subfolder exists at this point, so the write has to create both levels.
    ASSERT_TRUE(file.write_text(write_preferences(p)));
    EXPECT_EQ(load_preferences(path), p);
    const auto perms = std::filesystem::status(base / "Vorlatine").permissions();
    // The mask leaves the nine permission bits and drops special ones such as set-group-id, which
    // a new folder may inherit from its parent.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(load_preferences(base / "missing.txt"), Preferences{});
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace vorlatine
