// The real program's export dialog driven through its own X server with xdotool, as a person exports: Ctrl+E, the
// scale typed into its field, each format chosen and Export answered in the save dialog; each written file is
// checked against the frame's own render or text.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/gif_support.hpp"
#include "support/driven_window.hpp"
#include "support/png_decode.hpp"
#include "vorlatine_app/dialogs/export/dialog.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/export_text.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine::testing {
namespace {

constexpr std::uint32_t columns = 12, rows = 5;
// A colour nothing else in the window has: a block of it in every frame shows where a preview lies.
constexpr Rgb marker{250, 20, 200};
constexpr ColorId marker_index = 5;
// Durations the GIF keeps exactly: whole hundredths, none below 20 ms.
const std::vector<std::uint32_t> durations{100, 250, 70};

// Three frames of different durations: the marker block, then characters that differ from frame to frame.
Document animated_document() {
    Document document = *Document::create(columns, rows, builtin_fonts().front().font);
    document.palette[marker_index] = marker;
    Session session = Session::create(std::move(document));
    for (std::size_t frame = 1; frame < durations.size(); ++frame) session.insert_frame(false);
    document = std::move(session.document);
    const Font& font = *document.font;
    for (std::size_t frame = 0; frame < durations.size(); ++frame) {
        document.frames[frame].duration_ms = durations[frame];
        Grid& cel = *document.cel_mut(0, frame);
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 3; ++x) cel.set(x, y, Cell{std::nullopt, marker_index});
        const std::string line = fmt::format("Frame {}!", frame + 1);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto glyph = font.glyph_for_character(static_cast<char32_t>(line[i]));
            if (!glyph) continue;
            const auto color = static_cast<ColorId>(1 + (i + frame) % 4);  // never the marker
            cel.set(static_cast<std::int32_t>(1 + i), 3, Cell{CellGlyph{glyph->id, color}, std::nullopt});
        }
        // One glyph per frame further right, on a background of its own.
        cel.set(static_cast<std::int32_t>(4 + frame), 1,
                Cell{CellGlyph{font.glyph_for_character(U'#')->id, 15}, static_cast<ColorId>(2 + frame)});
    }
    return document;
}

// The box of the picture's pixels of that colour inside the rectangle; none when it has none.
std::optional<Rect> color_box(const Screenshot& picture, Rgb color, const Rect& within) {
    std::optional<Rect> box;
    const auto top = static_cast<std::uint32_t>(std::max(within.min.y, 0.0f));
    const auto left = static_cast<std::uint32_t>(std::max(within.min.x, 0.0f));
    const auto bottom = std::min(static_cast<std::uint32_t>(within.max.y), picture.height);
    const auto right = std::min(static_cast<std::uint32_t>(within.max.x), picture.width);
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < right; ++x) {
            if (!(picture.at(x, y) == color)) continue;
            const Rect pixel{{float(x), float(y)}, {float(x + 1), float(y + 1)}};
            if (!box) box = pixel;
            box->min = {std::min(box->min.x, pixel.min.x), std::min(box->min.y, pixel.min.y)};
            box->max = {std::max(box->max.x, pixel.max.x), std::max(box->max.y, pixel.max.y)};
        }
    }
    return box;
}

class ExportWindowTest : public DrivenWindowTest {
protected:
    const ExportDialog* replica_dialog() {
        auto& modal = replica_->editor().modal;
        return modal ? std::get_if<ExportDialog>(&*modal) : nullptr;
    }

    // Ctrl+E in both; the real window shows the dialog once its preview of that label holds the marker.
    void open_dialog(std::string_view preview) {
        key("ctrl+e", Key::E, ctrl());
        ASSERT_NE(replica_dialog(), nullptr) << "Ctrl+E opened no export dialog";
        ASSERT_TRUE(replica_->frames_until_shown(preview));
        ASSERT_TRUE(wait_for_marker_in(preview)) << "the real window does not show the " << preview;
    }

    // Waits until the real window shows the marker inside the widget of that label where the replica lays it out;
    // its box there.
    std::optional<Rect> wait_for_marker_in(std::string_view label, float width = 0) {
        const Rect where = replica_->rect(label);
        std::optional<Rect> box;
        const bool shown = wait_for_picture([&](const Screenshot& picture) {
                               box = color_box(picture, marker, where);
                               return box && (width == 0 || box->width() == width);
                           }).has_value();
        if (!shown) {
            ADD_FAILURE() << "the marker in " << label << " last spanned "
                          << (box ? fmt::format("{} x {} at {}, {}", box->width(), box->height(), box->min.x,
                                                box->min.y)
                                  : std::string("nothing"))
                          << fmt::format(" of {} x {} at {}, {}", where.width(), where.height(), where.min.x,
                                         where.min.y);
            keep_screenshot("export-failed");
            return std::nullopt;
        }
        return box;
    }

    // Clicks the control of that label, in both, once the real window draws it hovered where the replica lays it
    // out: the dialog changes its size while a GIF is prepared, and a click made before the real window has the
    // replica's layout lands elsewhere. The click comes at once, where the pointer rests.
    bool press(std::string_view label) {
        if (!hover(replica_->rect(label))) {
            ADD_FAILURE() << label << " is never drawn hovered";
            return false;
        }
        xdotool("click 1");
        replica_->click(label);
        return !HasFatalFailure();
    }

    // Export, and the save dialog answered with that file; false when the file never came.
    bool export_to(const std::filesystem::path& file) {
        if (!press("Export")) return false;
        answer_file_dialog("Save", file);
        if (HasFatalFailure()) return false;
        if (wait_for_file(file)) return true;
        // What the window shows then tells a lost click from a failed export, and the folder's files a file
        // written under another name.
        keep_screenshot("export-no-file");
        std::string files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            files += ' ';
            files += entry.path().filename().string();
        }
        ADD_FAILURE() << "no " << file.filename() << " came; the folder holds:" << files;
        return false;
    }

    std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
        const std::string bytes = read_file(file);
        return {bytes.begin(), bytes.end()};
    }

    const Document document_ = animated_document();
};

TEST_F(ExportWindowTest, PngGifAndTextExportTheFramesThroughTheSaveDialog) {
    ASSERT_NO_FATAL_FAILURE(start(document_));

    // PNG, the scale typed as a person does.
    ASSERT_NO_FATAL_FAILURE(open_dialog("PNG preview"));
    ASSERT_NO_FATAL_FAILURE(type_into_number_field("Scale", "3"));
    ASSERT_EQ(replica_dialog()->scale, 3u);
    // 96 x 40 pixels fit the preview at scale 3 whole: the marker's 3 cells, 72 pixels wide.
    ASSERT_TRUE(wait_for_marker_in("PNG preview", 72)) << "the real window's preview is not at scale 3";
    keep_screenshot("export-png-scale-3");
    const std::filesystem::path png = folder_ / "frame.png";
    ASSERT_TRUE(export_to(png)) << "no PNG was written";
    const auto rendered = render_frame(document_, 0, 3);
    ASSERT_TRUE(rendered);
    const auto picture = read_png_file(png);
    ASSERT_TRUE(picture) << "the PNG does not decode";
    EXPECT_EQ(picture->header.width, rendered->width);
    EXPECT_EQ(picture->header.height, rendered->height);
    EXPECT_TRUE(picture->rgba == rendered->rgba) << "the PNG differs from the frame rendered at scale 3";

    // GIF: Export waits for the preparation, whose player then shows the marker.
    ASSERT_NO_FATAL_FAILURE(open_dialog("PNG preview"));
    EXPECT_EQ(replica_dialog()->scale, 3u) << "the dialog forgot its scale";
    ASSERT_TRUE(press("GIF"));
    ASSERT_TRUE(replica_->frames_until_shown("GIF preview")) << "the replica's preparation did not finish";
    ASSERT_TRUE(wait_for_marker_in("GIF preview")) << "the real window's player does not show the GIF";
    keep_screenshot("export-gif");
    const std::filesystem::path gif_file = folder_ / "animation.gif";
    ASSERT_TRUE(export_to(gif_file)) << "no GIF was written";
    const auto gif = slurp_gif(file_bytes(gif_file));
    ASSERT_TRUE(gif) << "giflib cannot read the GIF";
    const auto frames = composed_frames(*gif);
    ASSERT_EQ(frames.size(), durations.size());
    for (std::size_t frame = 0; frame < durations.size(); ++frame) {
        SCOPED_TRACE(fmt::format("frame {}", frame));
        const auto render = render_frame(document_, frame, 3);
        ASSERT_TRUE(render);
        EXPECT_EQ(std::uint32_t(gif->width), render->width);
        EXPECT_EQ(std::uint32_t(gif->height), render->height);
        EXPECT_TRUE(frames[frame] == render->rgba) << "the GIF's frame differs from its render";
        EXPECT_EQ(gif->images[frame].control.DelayTime * 10, int(durations[frame]));
    }

    // Text, from the GIF the dialog opens on again: once no preview shows the marker (the backdrop dims the
    // canvas), the text rows stand in the dialog.
    ASSERT_NO_FATAL_FAILURE(open_dialog("GIF preview"));
    ASSERT_TRUE(press("TXT"));
    const Rect window{{0, 0}, {float(width_), float(height_)}};
    ASSERT_TRUE(wait_for_picture([&](const Screenshot& shot) { return !color_box(shot, marker, window); }));
    keep_screenshot("export-text");
    const std::filesystem::path text = folder_ / "frame.txt";
    ASSERT_TRUE(export_to(text)) << "no text was written";
    const auto exported = export_text(document_, 0);
    ASSERT_TRUE(exported);
    EXPECT_EQ(read_file(text), exported->text);
    EXPECT_EQ(exported->text, "\n    #\n\n Frame 1!\n");

    close();
}

}  // namespace
}  // namespace vorlatine::testing
