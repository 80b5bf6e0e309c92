// The real program's Fonts window driven through its own X server with xdotool: an outline font opened through
// the file dialog, converted again at a cell size, type size and ink threshold typed into the window and applied,
// then saved with every cell on its glyph as FreeType renders it at those settings; a built-in font applied and
// saved; the document's font added twice to the user library under one name. The replica opens the same file
// through its scripted dialogs and runs the same conversion, so that both show the same window.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/driven_window.hpp"
#include "support/font_files.hpp"
#include "support/freetype_levels.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/project.hpp"

namespace vorlatine::testing {
namespace {

const std::filesystem::path outline_font = dejavu_sans_mono.path;
constexpr std::string_view drawn_text = "Vorlatine #1";

// One row of glyphs of the first built-in font, each found by its character.
Document lettered_document() {
    Document document = *Document::create(16, 4, builtin_fonts().front().font);
    Grid& cel = document.cels.front();
    for (std::size_t x = 0; x < drawn_text.size(); ++x) {
        const Glyph* glyph = document.font->glyph_for_character(char32_t(drawn_text[x]));
        if (glyph != nullptr) cel.set(std::int32_t(x), 1, Cell{CellGlyph{glyph->id, 1}, std::nullopt});
    }
    return document;
}

class FontsWindowTest : public DrivenWindowTest {
protected:
    // A spot over the status bar, outside the Fonts window, where the pointer hovers nothing of it.
    void move_away() { xdotool(move_to({float(width_) / 2, float(height_) - 4})); }

    std::filesystem::path library_folder() const { return program_->application_folder() / "Vorlatine" / "fonts"; }

    // The replica lists the library the program wrote into, as the program's own window now does; the replica
    // itself never writes there (its folder would be the test user's own).
    void list_library_in_replica() {
        replica_->editor().fonts.load_library(library_folder());
        replica_->frames({});
    }

    // Clicks the widget in the real window only, once the window draws it hovered where the replica lays it out:
    // the window grows and shrinks with what it lists, and a click made before it has the replica's layout lands
    // elsewhere.
    // An outline already there can come from a frame drawn before the layout changed, as when the pointer rests on a
    // button whose click adds a row above it: the pointer leaves first, and only an outline drawn since counts.
    void click_in_window(std::string_view label) {
        const Rect rect = replica_->rect(label);
        const auto outlined = [&](const Screenshot& shot) {
            return std::ranges::count(shot.pixels_in(rect), hover_outline) > 0;
        };
        if (const std::optional<Screenshot> now = capture(); now && outlined(*now)) {
            move_away();
            ASSERT_TRUE(wait_for_picture([&](const Screenshot& shot) { return !outlined(shot); }).has_value())
                << "\"" << label << "\" stays drawn hovered with the pointer away";
        }
        ASSERT_TRUE(hover(rect).has_value()) << "\"" << label << "\" is never drawn hovered";
        xdotool("click 1");
    }
    // The same in both windows.
    void press(std::string_view label) {
        ASSERT_NO_FATAL_FAILURE(click_in_window(label));
        replica_->click(label);
    }

    // Runs the replica's frames until its conversion has delivered; the font it made.
    Shared<Font> replica_conversion() {
        FontsWindow& fonts = replica_->editor().fonts;
        for (const auto until = std::chrono::steady_clock::now() + window_deadline;
             fonts.conversion && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            replica_->frames({});
        }
        EXPECT_FALSE(fonts.conversion) << "the replica's conversion never ended";
        EXPECT_TRUE(fonts.candidate.has_value()) << fonts.message.value_or("no message");
        return fonts.candidate.value_or(builtin_fonts().front().font);
    }

    // "Fonts\u2026" in both; the pointer stays on it until the real window shows the Fonts window's "Open font\u2026"
    // where the replica lays it out.
    void open_fonts_window() {
        const Vec2 at = replica_->rect("Fonts\u2026").center();
        replica_->click("Fonts\u2026");
        const Rect open = replica_->rect("Open font\u2026");
        ASSERT_TRUE(click_until(at, [&](const Screenshot& before, const Screenshot& now) {
            return now.pixels_in(open) != before.pixels_in(open);
        })) << "the Fonts window never showed";
        move_away();
    }

    // Clicks the widget of that label in both, the pointer on it until the real window shows a change where the
    // replica then has the widget of label `changed`.
    void click_until_changed(std::string_view label, std::string_view changed) {
        const Vec2 at = replica_->rect(label).center();
        replica_->click_at(at);
        const Rect where = replica_->last_rect(changed);
        ASSERT_TRUE(
            click_until(at, [&](const Screenshot& before,
                                const Screenshot& now) { return now.pixels_in(where) != before.pixels_in(where); }))
            << "the click on \"" << label << "\" changed nothing at \"" << changed << "\"";
    }

    // "Apply font", then Ctrl+S once the title shows the change: the project as saved.
    std::optional<Document> apply_and_save() {
        press("Apply font");
        if (HasFatalFailure()) return std::nullopt;
        wait_for_title(title(true));
        key("ctrl+s");
        wait_for_title(title());
        auto saved = read_project(read_file(project()));
        EXPECT_TRUE(saved.has_value()) << "the saved file does not read back";
        return saved ? std::optional(std::move(*saved)) : std::nullopt;
    }
};

TEST_F(FontsWindowTest, ConvertApplySaveThenABuiltInFontThenTwoLibraryFonts) {
    ASSERT_TRUE(installed(dejavu_sans_mono));
    const Document document = lettered_document();
    // SDL writes each input event it queues to the program's error output: a typed name that comes out short then
    // tells a key the program never got from one it lost.
    ASSERT_NO_FATAL_FAILURE(start(document, {"SDL_EVENT_LOGGING=1"}));
    std::printf("window %d x %d\n", width_, height_);

    ASSERT_NO_FATAL_FAILURE(open_fonts_window());
    // The button shows its outline under the pointer where the replica has it; the pointer away, its look is the
    // enabled one.
    const Rect open_button = replica_->rect("Open font\u2026");
    ASSERT_TRUE(hover(open_button).has_value()) << "the window has no \"Open font\u2026\" where the replica has it";
    move_away();
    const auto opened = wait_for_picture(
        [&](const Screenshot& now) { return std::ranges::count(now.pixels_in(open_button), hover_outline) == 0; });
    ASSERT_TRUE(opened.has_value()) << "\"Open font\u2026\" stays outlined with the pointer away";
    keep_screenshot("fonts-window-opened", *opened);
    const std::vector<Rgb> open_enabled = opened->pixels_in(open_button);

    // The replica's dialog answers with the same file and its conversion runs on its own worker.
    replica_->dialogs().answers.push_back(outline_font);
    ASSERT_NO_FATAL_FAILURE(press("Open font\u2026"));
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Open", outline_font, FileDialogKind::Open));
    move_away();
    EXPECT_EQ(replica_conversion()->cell_width, 8u);
    EXPECT_EQ(replica_->editor().fonts.name, "DejaVuSansMono");
    // The button is disabled while the conversion runs; once it has delivered, the window grows around the
    // sample lines and the button looks as before where the replica now has it.
    ASSERT_TRUE(wait_for_pixels(replica_->rect("Open font\u2026"), open_enabled))
        << "the conversion never ended in the window";

    // Settings other than those the window opens with, so that only keys that reached the program can give them.
    const FontImportSettings typed{10, 20, 16.0f, 96};
    const std::optional<Screenshot> before_typing = capture();
    ASSERT_TRUE(before_typing.has_value()) << "the window cannot be read";
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Cell width", "10"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Cell height", "20"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Type size field", "16"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Ink threshold", "96"));
    ASSERT_EQ(replica_->editor().fonts.settings, typed);
    // The window says that the preview no longer follows its settings, where the replica says it.
    const char* const stale = "Update the preview to apply these settings.";
    ASSERT_TRUE(replica_->has(stale));
    const Rect stale_rect = replica_->rect(stale);
    const std::optional<std::vector<Rgb>> stale_look =
        wait_for_change(stale_rect, before_typing->pixels_in(stale_rect));
    ASSERT_TRUE(stale_look.has_value()) << "the window never said that its settings changed";
    ASSERT_NO_FATAL_FAILURE(press("Update preview"));
    ASSERT_TRUE(wait_for_change(stale_rect, *stale_look).has_value()) << "\"Update preview\" changed nothing";
    move_away();
    const Shared<Font> converted = replica_conversion();
    ASSERT_EQ(std::pair(converted->cell_width, converted->cell_height), std::pair(10u, 20u));
    EXPECT_FALSE(replica_->has(stale));
    ASSERT_TRUE(wait_for_pixels(replica_->rect("Open font\u2026"), open_enabled))
        << "the conversion at the typed settings never ended in the window";
    keep_screenshot("fonts-window-converted");

    {
        const auto read = apply_and_save();
        ASSERT_TRUE(read.has_value());
        const Document& saved = *read;
        EXPECT_EQ(std::pair(saved.font->cell_width, saved.font->cell_height), std::pair(10u, 20u));
        ASSERT_FALSE(saved.cels.empty());
        EXPECT_EQ(*saved.cels.front().cells, *document.cels.front().cells) << "a cell changed its glyph";
        // Each drawn glyph as FreeType renders the same outline at the typed settings.
        const FreeTypeFace face(outline_font, typed.pixel_height * freetype_supersampling);
        ASSERT_TRUE(face.loaded()) << "FreeType cannot read " << outline_font;
        const float scale = typed.pixel_height / float(face->units_per_EM);
        const float baseline = float(face->ascender) * scale +
                               (float(typed.cell_height) - float(face->ascender - face->descender) * scale) / 2;
        std::size_t from_conversion = 0, ink = 0, below_default_threshold = 0;
        for (const Cell& cell : *document.cels.front().cells) {
            if (!cell.glyph) continue;
            const Glyph* before = document.font->glyph(cell.glyph->id);
            const Glyph* after = saved.font->glyph(cell.glyph->id);
            ASSERT_NE(after, nullptr) << glyph_id_debug(cell.glyph->id);
            EXPECT_EQ(after->character, before->character);
            const std::vector<int> levels = freetype_levels(face.get(), *before->character, typed, baseline);
            for (std::size_t i = 0; i < levels.size(); ++i) {
                ink += (*after->bitmap)[i];
                if (!freetype_settles(levels[i], typed.threshold)) continue;
                const bool on = levels[i] > typed.threshold;
                EXPECT_EQ((*after->bitmap)[i], on ? 1 : 0)
                    << "U+" << std::hex << std::uint32_t(*before->character) << std::dec << " pixel "
                    << i % typed.cell_width << "," << i / typed.cell_width << " FreeType level " << levels[i];
                // Pixels on only because the typed threshold is below the one the window opens with.
                below_default_threshold += on && freetype_settles(levels[i], 128) && levels[i] < 128 ? 1 : 0;
            }
            ++from_conversion;
        }
        EXPECT_EQ(from_conversion, drawn_text.size());
        EXPECT_GT(ink, 100u);
        EXPECT_GT(below_default_threshold, 0u) << "no drawn pixel shows that the typed threshold was used";
    }

    const BuiltinFont& builtin = builtin_fonts()[1];
    ASSERT_NO_FATAL_FAILURE(open_fonts_window());
    // The window's heading becomes the picked font's name.
    ASSERT_NO_FATAL_FAILURE(click_until_changed(builtin.name, builtin.name));
    move_away();
    keep_screenshot("fonts-window-builtin-picked");
    {
        const auto read = apply_and_save();
        ASSERT_TRUE(read.has_value());
        const Document& saved = *read;
        EXPECT_EQ(std::pair(saved.font->cell_width, saved.font->cell_height),
                  std::pair(builtin.font->cell_width, builtin.font->cell_height));
        for (const Glyph& glyph : builtin.font->glyphs) {
            if (!glyph.character) continue;
            const Glyph* kept = saved.font->glyph_for_character(*glyph.character);
            ASSERT_NE(kept, nullptr) << std::uint32_t(*glyph.character);
            EXPECT_EQ(*kept->bitmap, *glyph.bitmap) << std::uint32_t(*glyph.character);
        }
        EXPECT_EQ(*saved.cels.front().cells, *document.cels.front().cells) << "a cell changed its glyph";
    }

    ASSERT_NO_FATAL_FAILURE(open_fonts_window());
    ASSERT_NO_FATAL_FAILURE(click_until_changed("Save document font", "Name"));
    ASSERT_NO_FATAL_FAILURE(type_into_text_field("Name", "Pixel Art"));  // the field after its label
    // The replica's field does not take the focus from a replayed click: it takes the name as typed.
    replica_->editor().fonts.save_name = "Pixel Art";
    replica_->frames({});
    for (const char* file : {"Pixel Art.vorlafont", "Pixel Art 2.vorlafont"}) {
        click_in_window("Add to library");
        EXPECT_TRUE(wait_for_file(library_folder() / file)) << file;
        list_library_in_replica();
    }
    move_away();
    keep_screenshot("fonts-window-library");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(library_folder()))
        files.push_back(entry.path().filename().string());
    std::ranges::sort(files);
    EXPECT_EQ(files, (std::vector<std::string>{"Pixel Art 2.vorlafont", "Pixel Art.vorlafont"}));
    if (HasFailure()) {
        const std::filesystem::path kept = std::filesystem::path("samples") / "fonts-window-events.txt";
        std::error_code error;
        std::filesystem::copy_file(folder_ / "stderr.txt", kept, std::filesystem::copy_options::overwrite_existing,
                                   error);
        std::printf("the program's input events: %s\n", std::filesystem::absolute(kept).c_str());
    }
    // A row with its name drawn holds more than the list's one ground colour.
    const auto drawn = [&](const Screenshot& shot, const char* row) {
        const std::vector<Rgb> pixels = shot.pixels_in(replica_->rect(row));
        return !pixels.empty() && std::size_t(std::ranges::count(pixels, pixels.front())) < pixels.size();
    };
    const auto listed =
        wait_for_picture([&](const Screenshot& now) { return drawn(now, "Pixel Art") && drawn(now, "Pixel Art 2"); });
    EXPECT_TRUE(listed.has_value()) << "the library's rows are not drawn where the replica lists them";
    const auto font_file = read_file(library_folder() / "Pixel Art.vorlafont");
    const auto read_back = read_font_file(font_file);
    ASSERT_TRUE(read_back.has_value());
    EXPECT_EQ((*read_back)->cell_width, builtin.font->cell_width);
    close();
}

}  // namespace
}  // namespace vorlatine::testing
