// The application record: the names and the unsaved mark derived from the open
// document, start values, preferences, and replacing the document.
#include "vorlatine_app/editor/editor.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/editor_fixture.hpp"
#include "support/job_spawners.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine {
namespace {

using testing::ScriptedEditor;
using testing::stroke;

// A clipboard of one drawn cell, pasted as a floating selection that was never applied.
void paste_floating(Session& session) {
    // The glyph id and the clipboard both use the document's font. The paste leaves the cell
    // floating at (2, 2), outside the drawing itself, which is the state the unsaved check has to
    // notice.
    Cell cell;
    cell.glyph = CellGlyph{session.document.font->glyphs.front().id, 0};
    session.clipboard = Clipboard{{cell}, session.document.font, 1, 1};
    session.paste(2, 2);
}

// The title and the unsaved flag are separate expectations because they can disagree: a floating
// selection alone counts as unsaved, yet the title gets no star.
struct NameCase {
    const char* what;
    std::function<void(Editor&)> setup;
    std::string name;
    std::string title;
    bool unsaved;
};

TEST(EditorNames, NamesAndTheUnsavedMarkFollowThePathAndTheSavedState) {
    // Neither byte can occur in UTF-8, so each becomes its own replacement character and the shown
    // name is two of U+FFFD.
    const std::filesystem::path not_utf8 = std::string("/tmp/\xFF\xFE.vorlatine");
    // Only the last extension is removed: cat.old.vorlatine gives cat.old, and a leading dot does
    // not start an extension, so .hidden stays whole. A path ending in a separator has no file
    // name at all and falls back to Untitled.
    const NameCase cases[] = {
        {"a new editor", [](Editor&) {}, "Untitled", "Untitled", false},
        {"two dots", [](Editor& e) { e.document.path = "/tmp/cat.old.vorlatine"; }, "cat.old", "cat.old", false},
        {"only a leading dot", [](Editor& e) { e.document.path = "/tmp/.hidden"; }, ".hidden", ".hidden", false},
        {"a final dot", [](Editor& e) { e.document.path = "/tmp/name."; }, "name", "name", false},
        {"the name ..", [](Editor& e) { e.document.path = "/tmp/.."; }, "..", "..", false},
        {"a path ending in a separator", [](Editor& e) { e.document.path = "/tmp/folder/"; }, "Untitled", "Untitled",
         false},
        {"a name that is not UTF-8", [&](Editor& e) { e.document.path = not_utf8; }, "\uFFFD\uFFFD", "\uFFFD\uFFFD",
         false},
        {"a stroke", [](Editor& e) { stroke(e.document.session, 1, 1); }, "Untitled", "Untitled *", true},
        {"a stroke undone to the saved revision",
         [](Editor& e) {
             // The undo returns to the marker the document started with. Being saved is therefore
             // a comparison of markers, not a flag that any edit sets for good.
             stroke(e.document.session, 1, 1);
             e.document.session.undo();
         },
         "Untitled", "Untitled", false},
        {"saved after one stroke, a second one undone",
         [](Editor& e) {
             // Moves the saved marker to the state after the first stroke, as a save would.
             // Undoing the second stroke comes back to that marker, so the document counts as
             // saved although one undo step remains.
             stroke(e.document.session, 1, 1);
             e.document.saved_marker = e.document.current_marker();
             stroke(e.document.session, 2, 1);
             e.document.session.undo();
         },
         "Untitled", "Untitled", false},
        {"a colour appended to the palette",
         [](Editor& e) {
             e.document.session.find_or_add_color(Rgb{1, 2, 3});
         },
         "Untitled", "Untitled *", true},
        {"an appended colour, then undo",
         [](Editor& e) {
             // Undo does not bring the document back to its saved state here, so an appended
             // colour still counts as unsaved afterwards.
             e.document.session.find_or_add_color(Rgb{1, 2, 3});
             e.document.session.undo();
         },
         "Untitled", "Untitled *", true},
        {"a floating selection alone", [](Editor& e) { paste_floating(e.document.session); }, "Untitled", "Untitled",
         true},
        {"recovered work without a saved marker", [](Editor& e) { e.document.saved_marker.reset(); }, "Untitled",
         "Untitled *", true},
    };
    // A fresh editor for each row keeps a path, stroke or marker set by one setup from leaking
    // into the next.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        c.setup(editor);
        EXPECT_EQ(editor.document_name(), c.name);
        EXPECT_EQ(editor.title_name(), c.title);
        EXPECT_EQ(editor.has_unsaved_changes(), c.unsaved);
    }
}

TEST(EditorCreate, StartsWithAnUntitledDocumentOfTheFirstBuiltInFont) {
    ScriptedEditor scripted;
    const Editor& editor = scripted.editor;
    const Document& doc = editor.document.session.document;
    EXPECT_EQ(doc.width, 80u);
    EXPECT_EQ(doc.height, 25u);
    EXPECT_TRUE(doc.font.same(builtin_fonts().front().font));
    EXPECT_EQ(doc.palette, default_palette());
    EXPECT_FALSE(editor.document.path);
    EXPECT_FALSE(editor.document.crop_notice);
    EXPECT_EQ(editor.document.canvas_view.zoom, 1.0f);
    EXPECT_TRUE(editor.document.canvas_view.fit_requested);
    EXPECT_FALSE(editor.modal);
    EXPECT_FALSE(editor.next_modal);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // value at its commas into several macro arguments. The same applies to the other braced
    // values in these checks.
    EXPECT_EQ(editor.export_settings, (ExportSettings{4, ExportFormat::Png, true}));
    EXPECT_EQ(editor.workspace.timeline_height, 210.0f);
    EXPECT_TRUE(editor.workspace.timeline.loop_playback);
    EXPECT_FALSE(editor.fonts.open);
    EXPECT_EQ(editor.fonts.save_name, "My font");
    EXPECT_EQ(editor.fonts.settings, (FontImportSettings{8, 16, 14.0f, 128}));
    EXPECT_FALSE(editor.new_glyph.open);
    EXPECT_FALSE(editor.inline_jobs);
    EXPECT_FALSE(editor.preferences.store);
    EXPECT_EQ(editor.preferences.last, Preferences{});
}

// Keeps nothing despite its name: reads find no text, and writes report success and drop what they
// were given. It serves to check that the editor holds on to the very store it was handed.
struct RecordingStore final : PreferencesStore {
    std::optional<std::string> read_text() override { return std::nullopt; }
    bool write_text(const std::string&) override { return true; }
};

TEST(EditorPreferences, TheLoadedRecordSetsTheViewTheExportAndTheRightTool) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    // Set so that its removal can be seen: applying the preferences has to clear the hint.
    editor.document.session.erase_hint = EraseHint{};
    // The values are picked to differ from the start state where that is known: looping goes from
    // true to false, the timeline height from 210 to 300, the export scale from 4 to 9 and the
    // format from Png to Gif. A field that was not applied therefore shows up as a failure.
    Preferences loaded;
    loaded.grid = true;
    loaded.transparency = true;
    loaded.onion = true;
    loaded.looping = false;
    loaded.animation_tab = true;
    loaded.timeline_height = 300.0f;
    loaded.right_tool = Tool::Fill;
    loaded.last_dir = "/home/someone/drawings";
    loaded.export_format = ExportFormat::Gif;
    loaded.export_scale = 9;
    loaded.export_loop = false;
    auto store = std::make_shared<RecordingStore>();
    // Marks the load as still outstanding; applying the record is what ends it.
    editor.preferences.pending = true;
    editor.apply_preferences(loaded, store);

    const Workspace& ws = editor.workspace;
    EXPECT_TRUE(ws.canvas_view_state.show_grid);
    EXPECT_TRUE(ws.canvas_view_state.show_transparency);
    EXPECT_TRUE(ws.timeline.onion_skin);
    EXPECT_FALSE(ws.timeline.loop_playback);
    EXPECT_EQ(ws.side_panel_tab, SidePanelTab::Animation);
    EXPECT_EQ(ws.timeline_height, 300.0f);
    EXPECT_EQ(editor.export_settings, (ExportSettings{9, ExportFormat::Gif, false}));
    EXPECT_EQ(scripted.dialogs->folder, std::filesystem::path("/home/someone/drawings"));
    EXPECT_EQ(editor.document.session.right_tool, Tool::Fill);
    EXPECT_FALSE(editor.document.session.erase_hint);
    // The record just applied is remembered as the last one, equal in every field to what was
    // loaded.
    EXPECT_EQ(editor.preferences.last, loaded);
    EXPECT_FALSE(editor.preferences.pending);
    EXPECT_EQ(editor.preferences.store, store);
}

TEST(EditorPreferences, SelectionAndTextAreNotTakenAsTheRightTool) {
    for (Tool tool : {Tool::Select, Tool::Text}) {
        ScriptedEditor scripted;
        Preferences loaded;
        loaded.right_tool = tool;
        scripted.editor.apply_preferences(loaded, nullptr);
        // A refused tool is not swapped for another. The right button stays on Eraser, as in a new
        // session, and the rest of the load goes through even with no store.
        EXPECT_EQ(scripted.editor.document.session.right_tool, Tool::Eraser);
    }
}

TEST(EditorPreferences, APreferencesFileBecomesTheStore) {
    ScriptedEditor with_file;
    with_file.editor.with_preferences(Preferences{}, std::filesystem::path("/tmp/somewhere/preferences.txt"));
    // The store is held through its base type, so the cast both proves that it is the file kind
    // and gives access to its path.
    const auto* file = dynamic_cast<const PreferencesFile*>(with_file.editor.preferences.store.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), std::filesystem::path("/tmp/somewhere/preferences.txt"));

    ScriptedEditor without;
    without.editor.with_preferences(Preferences{}, std::nullopt);
    EXPECT_FALSE(without.editor.preferences.store);
}

// The right tool and the erase hint are set so that a test can tell where a value came from:
// Pencil means the tool of the incoming session was kept, and a hint still present means the
// install did not clear it.
EditorDocument replacement_document() {
    Session session = Session::create(*Document::create(10, 10, builtin_fonts().front().font));
    session.right_tool = Tool::Pencil;
    session.erase_hint = EraseHint{};
    return EditorDocument::saved(std::move(session), std::filesystem::path("/tmp/next.vorlatine"));
}

TEST(EditorInstallSession, ToolSettingsCarryOverExceptASelectionOrTextRightTool) {
    struct Case {
        Tool right_tool;
        Tool installed;
    };
    // Fill and Line follow the person into the new document. Select and Text do not, and the
    // result is then Pencil, the incoming session's own tool, not the Eraser a new editor starts
    // with.
    const Case cases[] = {
        {Tool::Fill, Tool::Fill}, {Tool::Line, Tool::Line}, {Tool::Select, Tool::Pencil}, {Tool::Text, Tool::Pencil}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tool_name(c.right_tool));
        ScriptedEditor scripted;
        Editor& editor = scripted.editor;
        Session& current = editor.document.session;
        current.right_tool = c.right_tool;
        // Set on the old session only, so finding these values after the install proves they were
        // carried over, while the width of 10 and the path show that the document itself was
        // replaced.
        current.writes = Writes{false, true, false};
        current.fill_scope = FillScope{true, true};
        editor.install_session(replacement_document());
        const Session& installed = editor.document.session;
        EXPECT_EQ(installed.right_tool, c.installed);
        EXPECT_EQ(installed.writes, (Writes{false, true, false}));
        EXPECT_EQ(installed.fill_scope, (FillScope{true, true}));
        EXPECT_FALSE(installed.erase_hint);
        EXPECT_EQ(installed.document.width, 10u);
        EXPECT_EQ(editor.document.path, std::filesystem::path("/tmp/next.vorlatine"));
    }
}

TEST(EditorInstallSession, PerDocumentStateEndsAndTheFontsJobsAreCancelled) {
    ScriptedEditor scripted;
    Editor& editor = scripted.editor;
    testing::HoldingSpawner spawner;
    auto read = spawn_job(FontFileLoad::create(std::make_shared<const std::string>("vorlafont 1\n")), spawner);
    ASSERT_TRUE(read);
    // The shared state is copied out before the job is moved into the editor, so its cancel flag
    // can still be read after the install has dropped the job. The get throws if the job is not
    // running, which would leave nothing to cancel.
    const auto shared = std::get<Job<FontFileLoad>::Running>(read->state()).shared;
    editor.fonts.font_read.emplace(FontRead{std::move(*read), "font"});
    editor.fonts.open = true;
    editor.fonts.message = "old";
    editor.fonts.save_name = "Mine";
    editor.fonts.settings.cell_width = 20;
    // A count kept for the old document must not show for the new one, whose change counter starts again.
    editor.new_glyph = NewGlyphWindow{"A", "refused", true};
    Workspace& ws = editor.workspace;
    // Each piece of state below is moved away from its start value first, so a reset that misses
    // one of them is noticed.
    ws.glyph_editor = GlyphEditorState{UseCountCache{0, 35, 9}, 35, PointerButton::Left};
    ws.timeline.playback = PlaybackClock{true, 5.0, 300.0};
    ws.timeline.playback_change_count = 7;
    ws.timeline.layer_rename = LayerRename{0, 1, "name"};
    ws.canvas_size_form.open = true;
    // The tab, the onion skin and the loop setting are choices about how to work, not parts of a
    // document. They are set here to values that must survive the install, unlike the state above
    // them.
    ws.side_panel_tab = SidePanelTab::Animation;
    ws.timeline.onion_skin = true;
    ws.timeline.loop_playback = false;

    editor.install_session(replacement_document());

    // Dropping the job is not enough: its flag must be raised too, so that work still going on
    // elsewhere can learn that its result is no longer wanted.
    EXPECT_TRUE(shared->cancel.load());
    EXPECT_FALSE(editor.fonts.font_read);
    EXPECT_FALSE(editor.fonts.open);
    EXPECT_FALSE(editor.fonts.message);
    EXPECT_EQ(editor.fonts.save_name, "My font");
    EXPECT_EQ(editor.fonts.settings, FontImportSettings{});
    EXPECT_FALSE(editor.new_glyph.open);
    EXPECT_TRUE(editor.new_glyph.character.empty());
    EXPECT_FALSE(ws.glyph_editor.use_count_cache);
    EXPECT_FALSE(ws.glyph_editor.stroke_button);
    EXPECT_FALSE(editor.new_glyph.error);
    // Playback stops and its clock goes back to 0, so the new document does not start partway
    // through the old one's timing. The change count kept beside it is cleared for the same
    // reason.
    EXPECT_FALSE(ws.timeline.playback.playing);
    EXPECT_EQ(ws.timeline.playback.offset_ms, 0.0);
    EXPECT_EQ(ws.timeline.playback_change_count, 0u);
    EXPECT_FALSE(ws.timeline.layer_rename);
    EXPECT_FALSE(ws.canvas_size_form.open);
    EXPECT_EQ(ws.side_panel_tab, SidePanelTab::Animation);
    EXPECT_TRUE(ws.timeline.onion_skin);
    EXPECT_FALSE(ws.timeline.loop_playback);
}

}  // namespace
}  // namespace vorlatine
