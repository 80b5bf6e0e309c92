// The real program's Fonts window driven through its own X server with xdotool: an outline font opened through
// the file dialog, converted at 8 x 16 and applied, then saved with every cell on its glyph; a built-in font
// applied and saved; the document's font added twice to the user library under one name. The replica opens the
// same file through its scripted dialogs and runs the same conversion, so that both show the same window.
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
    void move_away() { xdotool(fmt::format("{} sleep 0.2", move_to({float(width_) / 2, float(height_) - 4}))); }

    std::filesystem::path library_folder() const { return program_->application_folder() / "Vorlatine" / "fonts"; }

    // The replica lists the library the program wrote into, as the program's own window now does; the replica
    // itself never writes there (its folder would be the test user's own).
    void list_library_in_replica() {
        replica_->editor().fonts.load_library(library_folder());
        replica_->frames({});
    }

    // Clicks the widget in the real window only.
    void click_in_window(std::string_view label) {
        xdotool(fmt::format("{} sleep 0.2 click 1 sleep 0.2", move_to(replica_->rect(label).center())));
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
        click("Apply font");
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
    ASSERT_NO_FATAL_FAILURE(start(document));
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
    click("Open font\u2026");
    ASSERT_NO_FATAL_FAILURE(answer_file_dialog("Open", outline_font, FileDialogKind::Open));
    move_away();
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         replica_->editor().fonts.conversion && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        replica_->frames({});
    }
    const FontsWindow& replica_fonts = replica_->editor().fonts;
    ASSERT_FALSE(replica_fonts.conversion) << "the replica's conversion never ended";
    ASSERT_TRUE(replica_fonts.candidate.has_value()) << replica_fonts.message.value_or("no message");
    EXPECT_EQ(replica_fonts.name, "DejaVuSansMono");
    // The button is disabled while the conversion runs; once it has delivered, the window grows around the
    // sample lines and the button looks as before where the replica now has it.
    ASSERT_TRUE(wait_for_pixels(replica_->rect("Open font\u2026"), open_enabled))
        << "the conversion never ended in the window";

    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Cell width", "8"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Cell height", "16"));

    move_away();
    keep_screenshot("fonts-window-converted");
    EXPECT_FALSE(replica_->has("Update the preview to apply these settings."));
    const Shared<Font> converted = *replica_fonts.candidate;
    ASSERT_EQ(converted->cell_width, 8u);
    ASSERT_EQ(converted->cell_height, 16u);

    {
        const auto read = apply_and_save();
        ASSERT_TRUE(read.has_value());
        const Document& saved = *read;
        EXPECT_EQ(std::pair(saved.font->cell_width, saved.font->cell_height), std::pair(8u, 16u));
        ASSERT_FALSE(saved.cels.empty());
        EXPECT_EQ(*saved.cels.front().cells, *document.cels.front().cells) << "a cell changed its glyph";
        std::size_t from_conversion = 0;
        for (const Cell& cell : *document.cels.front().cells) {
            if (!cell.glyph) continue;
            const Glyph* before = document.font->glyph(cell.glyph->id);
            const Glyph* after = saved.font->glyph(cell.glyph->id);
            ASSERT_NE(after, nullptr) << glyph_id_debug(cell.glyph->id);
            EXPECT_EQ(after->character, before->character);
            const Glyph* made = converted->glyph_for_character(*before->character);
            ASSERT_NE(made, nullptr) << std::uint32_t(*before->character);
            EXPECT_EQ(*after->bitmap, *made->bitmap) << std::uint32_t(*before->character);
            ++from_conversion;
        }
        EXPECT_EQ(from_conversion, drawn_text.size());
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
