// The main window at the program's default size, rendered in software from a headless frame: the canvas bar's
// frame spans the central area, and the picture is kept under the build folder for a person to look at.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>

#include "support/draw_raster.hpp"
#include "support/main_window.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/png_stream.hpp"

namespace vorlatine {
namespace {

const char* sink_to_bytes(void* target, const std::uint8_t* bytes, std::size_t size) noexcept {
    auto* out = static_cast<std::vector<std::uint8_t>*>(target);
    out->insert(out->end(), bytes, bytes + size);
    return nullptr;
}

void keep_picture(const RenderedImage& image, const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    PngStreamError error;
    PngStream* png = png_stream_start(image.width, image.height, sink_to_bytes, &bytes, error);
    ASSERT_NE(png, nullptr) << error.text;
    EXPECT_TRUE(png_stream_write_rows(png, image.rgba.data(), image.height));
    EXPECT_TRUE(png_stream_finish(png));
    png_stream_free(png);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(write_file_atomic(path, bytes));
    std::printf("main window picture: %s\n", std::filesystem::absolute(path).c_str());
}

Color32 pixel(const RenderedImage& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
    return Color32::rgb(p[0], p[1], p[2]);
}

TEST(MainWindowPicture, TheCanvasBarFrameSpansTheCentralArea) {
    testing::MainWindow window;
    ASSERT_EQ(window.gui.state().window.inner_width, 1240);
    ASSERT_EQ(window.gui.state().window.inner_height, 820);
    window.frame();
    window.frame();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(window.gui.gui());
    const RenderedImage image = testing::rasterize_draw_data(1240, 820);
    ImGui::SetCurrentContext(previous);
    keep_picture(image, "samples/main_window.png");

    const ProbedWidget* grid = window.gui.probe().find("Grid");
    ASSERT_NE(grid, nullptr);
    const int y = int(grid->rect.min.y) - 3;  // in the frame's margin above the toggles
    const int left = int(tools_panel_width + colors_panel_width);
    const int right = 1240 - int(glyphs_panel_width);
    for (int x = left; x < right; ++x) ASSERT_EQ(pixel(image, x, y), colors::dark_fill) << x;
    EXPECT_NE(pixel(image, left - 2, y), colors::dark_fill);
    EXPECT_NE(pixel(image, right + 2, y), colors::dark_fill);
}

}  // namespace
}  // namespace vorlatine
