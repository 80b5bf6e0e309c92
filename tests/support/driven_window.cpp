#include "support/driven_window.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/draw_raster.hpp"
#include "support/x_clipboard.hpp"
#include "vorlatine_app/ui/theme.hpp"
#include "vorlatine_app/window/layout.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/recovery.hpp"

namespace vorlatine::testing {

Document marked_document(std::uint32_t columns, std::uint32_t rows, Rgb marker, ColorId index) {
    Document document = *Document::create(columns, rows, builtin_fonts().front().font);
    document.palette[index] = marker;
    Grid& cel = *document.cel_mut(0, 0);
    cel.set(0, 0, Cell{std::nullopt, index});
    cel.set(columns - 1, rows - 1, Cell{std::nullopt, index});
    return document;
}

WindowReplica::WindowReplica(int width, int height, const Document& document) {
    headless_.gui.state().window.inner_width = width;
    headless_.gui.state().window.inner_height = height;
    apply_theme(headless_.gui.gui());
    headless_.editor.document.session = Session::create(document);
    frames({});
}

Rect WindowReplica::rect(std::string_view label) const {
    const ProbedWidget* widget = headless_.gui.probe().find(label);
    EXPECT_NE(widget, nullptr) << "the replica shows no widget \"" << label << "\"";
    return widget != nullptr ? widget->rect : Rect{};
}

Rect WindowReplica::last_rect(std::string_view label) const {
    std::optional<Rect> found;
    for (const ProbedWidget& widget : headless_.gui.probe().widgets())
        if (widget.label == label) found = widget.rect;
    EXPECT_TRUE(found.has_value()) << "the replica shows no widget \"" << label << "\"";
    return found.value_or(Rect{});
}

void WindowReplica::frames(InputEvents events) {
    headless_.frame(std::move(events));
    for (int i = 0; i < 4; ++i) headless_.frame();
}

void WindowReplica::click(std::string_view label, MouseButton button) { click_at(rect(label).center(), button); }

void WindowReplica::click_at(Vec2 at, MouseButton button, Modifiers modifiers) {
    headless_.frame({PointerMoved{at.x, at.y}});
    headless_.frame({PointerButtonEvent{at.x, at.y, button, true, modifiers}});
    frames({PointerButtonEvent{at.x, at.y, button, false, {}}});
}

void WindowReplica::double_click(std::string_view label) {
    const Vec2 at = rect(label).center();
    headless_.frame({PointerMoved{at.x, at.y}});
    for (int i = 0; i < 2; ++i) {
        headless_.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}});
        headless_.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}});
    }
    frames({});
}

void WindowReplica::drag(Vec2 from, Vec2 to) {
    headless_.frame({PointerMoved{from.x, from.y}});
    frames({PointerButtonEvent{from.x, from.y, MouseButton::Primary, true, {}}});
    frames({PointerMoved{to.x, to.y}});
    frames({PointerButtonEvent{to.x, to.y, MouseButton::Primary, false, {}}});
}

void WindowReplica::wheel_up(Vec2 at, int notches) {
    headless_.frame({PointerMoved{at.x, at.y}});
    for (int i = 0; i < notches; ++i) headless_.frame({WheelEvent{0, 1, {}}});
    frames({});
}

void WindowReplica::key(Key pressed, Modifiers modifiers) {
    frames({KeyEvent{pressed, true, false, modifiers}, KeyEvent{pressed, false, false, modifiers}});
}

void WindowReplica::type(const std::string& text) { frames({TextEvent{text}}); }

bool WindowReplica::frames_until_shown(std::string_view label) {
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         std::chrono::steady_clock::now() < until;) {
        if (has(label)) {
            // A dialog that grew takes its new size and place.
            frames({});
            return true;
        }
        headless_.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return has(label);
}

DecodedPng WindowReplica::picture() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(headless_.gui.gui());
    const FrameInput& state = headless_.gui.state();
    const RenderedImage image =
        rasterize_draw_data(std::uint32_t(state.window.inner_width), std::uint32_t(state.window.inner_height));
    ImGui::SetCurrentContext(previous);
    return decoded_picture(image);
}

void DrivenWindowTest::SetUp() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server";
    ASSERT_EQ(std::system("command -v xdotool > /dev/null"), 0) << "xdotool is missing";
    // The pointer and the keyboard go to a server of the test's own, which other tests' windows never reach.
    display_.emplace();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    x_.emplace(display_->name());
    ASSERT_TRUE(x_->connected()) << "cannot connect to the test's own X server " << display_->name();
    // A person lets go of a key sooner than the server starts to repeat it; xdotool's release of a tap can come
    // later than that on a loaded machine, and the server would repeat the tap (a paste five times over).
    x_->set_key_repeat(false);
}

std::string DrivenWindowTest::title(bool changed) const {
    return fmt::format("{}{} \u2014 Vorlatine", name_, changed ? " *" : "");
}

void DrivenWindowTest::start(const Document& document, std::vector<std::string> environment) {
    write_file(project(), write_project(document));
    start_with({project().filename().string()}, title(), document, std::move(environment));
}

void DrivenWindowTest::start_with(std::vector<std::string> arguments, const std::string& window_title,
                                  const Document& shown, std::vector<std::string> environment) {
    const std::filesystem::path shot = folder_ / "window.png";
    environment.push_back("VORLATINE_SCREENSHOT=" + shot.string());
    environment.push_back(display_->environment());
    program_.emplace(VORLATINE_PROGRAM, environment,
                     ProgramLaunch{std::move(arguments), folder_.path(), folder_ / "stderr.txt"});
    ASSERT_TRUE(program_->started());
    const auto window = x_->wait_for_window(*program_, window_title, window_deadline);
    ASSERT_TRUE(window.has_value()) << "no window titled \"" << window_title << "\" appeared"
                                    << describe_exit(*program_);
    window_ = window->id;
    width_ = window->width;
    height_ = window->height;
    first_picture_ = wait_for_screenshot(shot);
    ASSERT_TRUE(first_picture_.has_value()) << "no screenshot at " << shot;
    replica_.emplace(width_, height_, shown);
}

void DrivenWindowTest::start_on_marked(const Document& document, Rgb marker) {
    ASSERT_NO_FATAL_FAILURE(start(document));
    const auto central = static_cast<std::uint32_t>(tools_panel_width + colors_panel_width);
    const std::optional<PixelBox> box = bounding_box(*first_picture_, marker, central);
    ASSERT_TRUE(box.has_value()) << "the canvas does not show its marked corners";
    image_ = Rect{{float(box->left), float(box->top)}, {float(box->right), float(box->bottom)}};
    image_columns_ = document.width;
    image_rows_ = document.height;
    ASSERT_GT(image_.width(), float(image_columns_));
}

Rect DrivenWindowTest::cell_rect(std::int32_t x, std::int32_t y) const {
    const float w = image_.width() / float(image_columns_), h = image_.height() / float(image_rows_);
    return Rect::from_size({image_.min.x + float(x) * w, image_.min.y + float(y) * h}, w, h);
}

std::string DrivenWindowTest::xdotool_line(const std::string& commands) const {
    return fmt::format("DISPLAY={} xdotool {} 2>> {}", display_->name(), commands, (folder_ / "xdotool.err").string());
}

void DrivenWindowTest::xdotool(const std::string& commands) {
    const std::string line = xdotool_line(commands);
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

std::string DrivenWindowTest::move_to(Vec2 at) const {
    return fmt::format("mousemove --window {} {} {}", window_, int(at.x), int(at.y));
}

void DrivenWindowTest::click(std::string_view label) { click_at(replica_->rect(label).center()); }

void DrivenWindowTest::click_at(Vec2 at) {
    // The window takes a button's press and its release in frames of their own, with the pointer where the button
    // changed: the move needs no time to arrive first.
    xdotool(fmt::format("{} click 1", move_to(at)));
    replica_->click_at(at);
}

void DrivenWindowTest::key(const std::string& keys) { xdotool("key --clearmodifiers " + keys); }

void DrivenWindowTest::key(const std::string& keys, Key pressed, Modifiers modifiers) {
    key(keys);
    replica_->key(pressed, modifiers);
}

void DrivenWindowTest::type(const std::string& text) {
    // Single quotes cannot be typed through the shell's quoting here.
    ASSERT_EQ(text.find('\''), std::string::npos) << text;
    xdotool(fmt::format("type --delay 30 '{}'", text));
    replica_->type(text);
}

bool DrivenWindowTest::wait_for_pixels(const Rect& rect, const std::vector<Rgb>& expected) {
    return wait_for_picture([&](const Screenshot& now) { return now.pixels_in(rect) == expected; }).has_value();
}

std::optional<std::vector<Rgb>> DrivenWindowTest::wait_for_change(const Rect& rect, const std::vector<Rgb>& before) {
    const std::optional<Screenshot> changed =
        wait_for_picture([&](const Screenshot& now) { return now.pixels_in(rect) != before; });
    return changed ? std::optional(changed->pixels_in(rect)) : std::nullopt;
}

std::optional<Screenshot> DrivenWindowTest::hover(const Rect& rect) {
    xdotool(move_to(rect.center()));
    return wait_for_picture(
        [&](const Screenshot& now) { return std::ranges::count(now.pixels_in(rect), hover_outline) > 0; });
}

std::optional<Screenshot> DrivenWindowTest::click_until(
    Vec2 at, const std::function<bool(const Screenshot& before, const Screenshot& now)>& shows) {
    const std::optional<Screenshot> before = capture();
    if (!before) {
        ADD_FAILURE() << "the window cannot be read";
        return std::nullopt;
    }
    xdotool(fmt::format("{} click 1", move_to(at)));
    return wait_for_picture([&](const Screenshot& now) { return shows(*before, now); });
}

void DrivenWindowTest::type_into_field(std::string_view label, const std::string& click, const std::string& clicked,
                                       const std::string& text, bool end) {
    // Single quotes cannot be typed through the shell's quoting here.
    ASSERT_EQ(text.find('\''), std::string::npos) << text;
    const Rect field = replica_->last_rect(label);
    // The field's own look changes under the pointer: each step waits for a change from the look before it.
    const std::optional<Screenshot> hovered = hover(field);
    ASSERT_TRUE(hovered.has_value()) << "the field \"" << label << "\" is never drawn hovered";
    xdotool(click);
    std::optional<std::vector<Rgb>> now = wait_for_change(field, hovered->pixels_in(field));
    if (!clicked.empty()) xdotool(clicked);
    ASSERT_TRUE(now.has_value()) << "the field \"" << label << "\" never opened for typing";
    // Dear ImGui takes one editing key a frame: Backspace waits until the whole text shows selected.
    xdotool("key --clearmodifiers ctrl+a");
    const std::optional<Screenshot> selected = wait_for_picture(
        [&](const Screenshot& shot) { return std::ranges::count(shot.pixels_in(field), text_selection) > 0; });
    ASSERT_TRUE(selected.has_value()) << "the field \"" << label << "\" never showed its text selected";
    xdotool("key --clearmodifiers BackSpace");
    now = wait_for_change(field, selected->pixels_in(field));
    ASSERT_TRUE(now.has_value()) << "the field \"" << label << "\" was never emptied";
    xdotool(fmt::format("type --delay 30 '{}'", text));
    ASSERT_TRUE(wait_for_change(field, *now).has_value()) << "the field \"" << label << "\" never showed the text";
    // The keys come in order: the Return after the last of the text.
    if (end) xdotool("key --clearmodifiers Return");
}

void DrivenWindowTest::type_into_number_field(std::string_view label, const std::string& text) {
    const Vec2 at = replica_->last_rect(label).center();
    // Ctrl stays down until the field shows the click: the frame that takes the click takes the modifiers held at
    // its end.
    ASSERT_NO_FATAL_FAILURE(type_into_field(label, "keydown ctrl click 1", "keyup ctrl", text, true));
    replica_->click_at(at, MouseButton::Primary, ctrl());
    replica_->key(Key::A, ctrl());
    replica_->key(Key::Backspace);
    replica_->type(text);
    replica_->key(Key::Enter);
}

void DrivenWindowTest::type_into_text_field(std::string_view label, const std::string& text) {
    type_into_field(label, "click 1", "", text, false);
}

void DrivenWindowTest::wait_for_title(const std::string& window_title) {
    if (x_->wait_for_window(*program_, window_title, window_deadline)) return;
    // What the window showed instead tells a lost input from a program that is busy or stuck.
    if (const std::optional<Screenshot> now = capture()) keep_screenshot("title-never-changed", *now);
    FAIL() << "the title never became \"" << window_title << "\"" << describe_exit(*program_);
}

Document DrivenWindowTest::save_document() {
    key("ctrl+s");
    wait_for_title(title());
    auto saved = read_project(read_file(project()));
    EXPECT_TRUE(saved.has_value()) << "the saved file does not read back";
    return saved ? std::move(*saved) : Document{};
}

std::filesystem::path DrivenWindowTest::recovery_folder() const {
    return program_->application_folder() / "Vorlatine" / "recovery";
}

std::vector<std::filesystem::path> DrivenWindowTest::wait_for_backups() {
    std::vector<std::filesystem::path> backups;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         backups.empty() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backups = list_recovery_files(recovery_folder());
    }
    return backups;
}

bool DrivenWindowTest::wait_for_file(const std::filesystem::path& file) {
    std::optional<std::uintmax_t> last;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         std::chrono::steady_clock::now() < until;) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (!error && last == size) return true;
        last = error ? std::nullopt : std::optional(size);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::optional<WindowFacts> DrivenWindowTest::wait_for_mapped_dialog(const std::string& dialog_title) {
    std::optional<WindowFacts> dialog;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         (!dialog || !dialog->viewable) && std::chrono::steady_clock::now() < until;)
        dialog = x_->wait_for_window(*program_, dialog_title, window_deadline);
    if (dialog && dialog->viewable) return dialog;
    return std::nullopt;
}

void DrivenWindowTest::answer_file_dialog(const std::string& dialog_title, const std::filesystem::path& file,
                                          FileDialogKind kind) {
    const std::optional<WindowFacts> dialog = wait_for_mapped_dialog(dialog_title);
    ASSERT_TRUE(dialog.has_value()) << "no file dialog \"" << dialog_title << "\" appeared";
    // Without a window manager nobody gives the dialog the focus: the test does, as a click on it would. GTK's
    // name field takes a whole path, and ctrl+a lets it replace whatever the dialog proposed; an open dialog
    // shows its location field on ctrl+l.
    // A window that is not mapped yet refuses the focus: the test asks again until it is.
    const std::string focus = xdotool_line(fmt::format("windowfocus --sync {}", dialog->id));
    bool focused = false;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !focused && std::chrono::steady_clock::now() < until;) {
        focused = std::system(focus.c_str()) == 0;
        if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(focused) << "the file dialog \"" << dialog_title << "\" never took the focus";
    // GTK draws the dialog once it is mapped; keys that come earlier keep their order, but a dialog not yet drawn
    // may not have its fields ready.
    const bool drawn =
        wait_for_picture_of(dialog->id, [](const Screenshot& shot) {
            return std::ranges::any_of(shot.rgb, [&](unsigned char byte) { return byte != shot.rgb[0]; });
        }).has_value();
    ASSERT_TRUE(drawn) << "the file dialog \"" << dialog_title << "\" was never drawn";
    // The path is pasted, as a person pastes a long path. Typed key by key, GTK completes each folder's name inline
    // while the path comes in, and under load a completion that comes late lands among the keys typed after it
    // ("trueeetype"); a pasted path comes in one piece, after which nothing is left to complete.
    const XClipboardText clipboard(display_->name(), file.string());
    const char* field_keys = kind == FileDialogKind::Save ? "ctrl+a" : "ctrl+l";
    xdotool(fmt::format("key --clearmodifiers {} ctrl+v", field_keys));
    // GTK fetches the pasted text after the keys, and a Return that reached it sooner would take the field as it
    // was: Return waits until the text has been handed out.
    bool pasted = false;
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !pasted && std::chrono::steady_clock::now() < until;) {
        pasted = clipboard.times_handed_out() > 0;
        if (!pasted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(pasted) << "the file dialog \"" << dialog_title << "\" never took the pasted path";
    // GTK answers Return only after two looks at the disk (does the file exist, is its folder one), made in the
    // background. A further Return drops the looks under way and starts them afresh: on a busy machine Returns
    // sent at a steady pace can keep the dialog open for good. So each Return waits twice as long as the one
    // before, and Return goes to the dialog's own window, which refuses keys once it has gone, so that none can
    // reach the program's window. Nothing but Return follows the paste: the looks under way end with the dialog
    // taking the field as it is then, and any other key could change it first.
    bool gone = false;
    const std::string accept = xdotool_line(fmt::format("key --window {} Return", dialog->id));
    auto pause = std::chrono::steady_clock::duration(std::chrono::seconds(1));
    for (const auto until = std::chrono::steady_clock::now() + window_deadline;
         !gone && std::chrono::steady_clock::now() < until; pause *= 2) {
        // It fails once the dialog has gone.
        [[maybe_unused]] const int sent = std::system(accept.c_str());
        gone = x_->wait_for_window_gone(*program_, dialog_title,
                                        std::min(pause, until - std::chrono::steady_clock::now()));
    }
    if (!gone) {
        const std::string held = x_->held_keys();
        if (const auto screen = capture_screen(display_->name()))
            write_screenshot(*screen, std::filesystem::path("samples") / "file-dialog-stayed.png");
        FAIL() << "the file dialog \"" << dialog_title << "\" stayed open after Return"
               << (kind == FileDialogKind::Save && std::filesystem::exists(file) ? ", although the file was written"
                                                                                 : "")
               << "; keys held: " << (held.empty() ? std::string("none") : held) << describe_exit(*program_);
    }
    // A window manager gives the focus back to the program's window; without one the test does.
    xdotool(fmt::format("windowfocus --sync {}", window_));
}

std::optional<Screenshot> DrivenWindowTest::capture() const { return capture_window(display_->name(), window_); }

std::optional<Screenshot> DrivenWindowTest::wait_for_picture(const std::function<bool(const Screenshot&)>& shows,
                                                             std::chrono::steady_clock::duration deadline) const {
    return wait_for_picture_of(window_, shows, deadline);
}

std::optional<Screenshot> DrivenWindowTest::wait_for_picture_of(unsigned long window,
                                                                const std::function<bool(const Screenshot&)>& shows,
                                                                std::chrono::steady_clock::duration deadline) const {
    for (const auto until = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < until;) {
        std::optional<Screenshot> now = capture_window(display_->name(), window);
        if (now && shows(*now)) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

void DrivenWindowTest::keep_screenshot(const std::string& name) {
    const std::optional<Screenshot> now = capture();
    ASSERT_TRUE(now.has_value()) << "the window cannot be read";
    keep_screenshot(name, *now);
}

void DrivenWindowTest::keep_screenshot(const std::string& name, const Screenshot& picture) {
    const std::filesystem::path kept = std::filesystem::path("samples") / (name + ".png");
    EXPECT_TRUE(write_screenshot(picture, kept));
    std::printf("window picture: %s\n", std::filesystem::absolute(kept).c_str());
}

void DrivenWindowTest::close() {
    x_->request_close(window_);
    if (program_->wait_for_exit(window_deadline)) return;
    if (const std::optional<Screenshot> now = capture()) keep_screenshot("close-not-taken", *now);
    ADD_FAILURE() << "the program did not exit";
}

std::string DrivenWindowTest::wait_for_replica_dialog() {
    const DecodedPng expected = replica_->picture();
    std::string difference = "the window cannot be read";
    wait_for_picture([&](const Screenshot& now) {
        difference = dialog_difference(now.rgba_picture(), expected, Rgb{colors::ink.r, colors::ink.g, colors::ink.b});
        return difference.empty();
    });
    if (!difference.empty()) {
        keep_screenshot("replica-dialog-missed");
        Screenshot meant{expected.header.width, expected.header.height, {}};
        for (std::size_t at = 0; at < expected.rgba.size(); at += 4)
            meant.rgb.insert(meant.rgb.end(), {expected.rgba[at], expected.rgba[at + 1], expected.rgba[at + 2]});
        keep_screenshot("replica-dialog-meant", meant);
    }
    return difference;
}

}  // namespace vorlatine::testing
