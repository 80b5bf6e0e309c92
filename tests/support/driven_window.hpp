#pragma once
// The real program on an X server of the test's own, driven with xdotool as a person would, beside the same
// editor run in the headless driver at the window's size: its probe says where each widget lies in the real
// window, and the test replays each click there too so that both keep showing the same thing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_file_dialogs.hpp"
#include "support/headless_editor.hpp"
#include "support/temp_folder.hpp"
#include "support/window_process.hpp"
#include "support/window_screenshot.hpp"
#include "vorlatine_app/ui/color.hpp"
#include "vorlatine_app/ui/rect.hpp"
#include "vorlatine_core/document.hpp"

namespace vorlatine::testing {

// The canvas area's ground, which each dialog wears too; a modal's backdrop darkens it everywhere else.
inline constexpr Rgb canvas_ground{colors::ink.r, colors::ink.g, colors::ink.b};
// The outline the toolkit draws round a hovered control.
inline constexpr Rgb hover_outline{colors::accent.r, colors::accent.g, colors::accent.b};
// The ground under the selected text of a field that has the keyboard.
inline constexpr Rgb text_selection{colors::raised_fill.r, colors::raised_fill.g, colors::raised_fill.b};

// A columns x rows document in the first built-in font whose two corner cells wear `marker` as their background,
// palette entry `index`: a colour nothing else in the window has, so a picture shows where the image lies.
Document marked_document(std::uint32_t columns, std::uint32_t rows, Rgb marker, ColorId index);

// The headless twin of the real window: the same editor and document at the same size.
class WindowReplica {
public:
    WindowReplica(int width, int height, const Document& document);

    Editor& editor() { return headless_.editor; }
    // Its scripted file dialogs: where the real window's dialog gets a typed path, the replica's answers from here.
    FakeFileDialogs& dialogs() { return *headless_.scripted.dialogs; }
    // The first widget of that label in the last frame; fails the test and gives an empty rectangle when there is
    // none.
    Rect rect(std::string_view label) const;
    // The last widget of that label: a field after its text of the same name.
    Rect last_rect(std::string_view label) const;
    bool has(std::string_view label) const { return headless_.gui.probe().find(label) != nullptr; }

    // A frame with these events, then a few quiet ones, as the real window settles.
    void frames(InputEvents events);
    void click(std::string_view label, MouseButton button = MouseButton::Primary);
    // With `modifiers` held over the press, as a Ctrl+click.
    void click_at(Vec2 at, MouseButton button = MouseButton::Primary, Modifiers modifiers = {});
    void double_click(std::string_view label);
    void drag(Vec2 from, Vec2 to);
    void wheel_up(Vec2 at, int notches);
    void key(Key pressed, Modifiers modifiers = {});
    void type(const std::string& text);
    // Frames until a widget of that label shows, for work the replica's own threads finish, and a few quiet ones
    // after it; false at the deadline.
    bool frames_until_shown(std::string_view label);

    // The replica's last frame drawn in software, as the real window would show it.
    DecodedPng picture();

private:
    HeadlessEditor headless_;
};

class DrivenWindowTest : public ::testing::Test {
protected:
    // Skips without a display; fails without xdotool or when the test's own server does not start.
    void SetUp() override;

    // The project file the program opens: "<name>.vorlatine" in the test's folder.
    std::filesystem::path project() const { return folder_ / (name_ + ".vorlatine"); }
    // The window's title for that project, clean or with unsaved changes.
    std::string title(bool changed = false) const;

    // Writes the document as the project, starts the program on it (in the test's folder, with
    // `environment` added) and waits for its window and its first screenshot; the replica follows.
    void start(const Document& document, std::vector<std::string> environment = {});
    // Starts the program with these arguments and waits for a window of that title and its first screenshot; the
    // replica holds `shown`, the document the window should show.
    void start_with(std::vector<std::string> arguments, const std::string& window_title, const Document& shown,
                    std::vector<std::string> environment = {});

    // Starts on a marked document and finds its image in the first screenshot: the box of the marker's pixels
    // right of the left panels, kept in `image_`.
    void start_on_marked(const Document& document, Rgb marker);
    // Cell (x, y) of that image in window coordinates.
    Rect cell_rect(std::int32_t x, std::int32_t y) const;

    // Runs xdotool on the test's server with these commands.
    void xdotool(const std::string& commands);
    std::string move_to(Vec2 at) const;
    // Clicks the widget of that label where the replica lays it out, or a point, in both. Like the keys and the
    // text below, the click is sent and not waited for: the test waits for what it should show.
    void click(std::string_view label);
    void click_at(Vec2 at);
    // Presses keys ("ctrl+s", "Escape") in the real window and, when given, the same key in the replica.
    void key(const std::string& keys);
    void key(const std::string& keys, Key pressed, Modifiers modifiers = {});
    // Types text in the real window and in the replica.
    void type(const std::string& text);
    void wait_for_title(const std::string& window_title);
    // Saves with Ctrl+S (the file is known: no dialog) and gives the document as the file holds it.
    Document save_document();
    // Waits until the window's pixels in the rectangle are these; false at the deadline.
    bool wait_for_pixels(const Rect& rect, const std::vector<Rgb>& expected);
    // Waits until the window's pixels in the rectangle differ from these; the new ones, none at the deadline.
    std::optional<std::vector<Rgb>> wait_for_change(const Rect& rect, const std::vector<Rgb>& before);
    // Rests the pointer on the rectangle's middle in the real window until the window draws the control there
    // hovered (its `hover_outline`); the picture then, none at the deadline.
    std::optional<Screenshot> hover(const Rect& rect);
    // Clicks at that point in the real window only and keeps the pointer there until the window shows what
    // `shows` looks for, given the window's picture from before the click. The program takes the events that come
    // during one frame together: a pointer that moved on before the frame of the release would take the click
    // away from where it was meant. The picture that showed it; none at the deadline.
    std::optional<Screenshot> click_until(
        Vec2 at, const std::function<bool(const Screenshot& before, const Screenshot& now)>& shows);
    // Replaces what the number field of that label holds with `text`, in both windows, as a person does: Ctrl+click
    // turns the field into text (as a double click would, without a double click's timing), Ctrl+A and Backspace
    // empty it (the field must hold some text), the text is typed and Return ends it. Each step waits until the window
    // shows it, as a key that comes in the frame that opens the field is lost.
    void type_into_number_field(std::string_view label, const std::string& text);
    // The same for the text field of that label in the real window only, focused with a click; no Return.
    void type_into_text_field(std::string_view label, const std::string& text);
    // Where the program keeps its backups.
    std::filesystem::path recovery_folder() const;
    // The program's backups once its autosave has written the first (its first check comes about ten seconds
    // in); none at the deadline.
    std::vector<std::filesystem::path> wait_for_backups();
    // Waits until the file exists and has stopped growing; false at the deadline.
    bool wait_for_file(const std::filesystem::path& file);
    // The program's dialog window of that title once it is mapped (GTK creates a dialog's window before it maps it,
    // and only a mapped window takes the focus or is drawn); none at the deadline.
    std::optional<WindowFacts> wait_for_mapped_dialog(const std::string& dialog_title);
    // Answers the GTK file dialog of that title with a whole path pasted and Return: into the name field of a save
    // dialog, into the location field of an open dialog.
    enum class FileDialogKind { Save, Open };
    void answer_file_dialog(const std::string& dialog_title, const std::filesystem::path& file,
                            FileDialogKind kind = FileDialogKind::Save);

    // The window now, as the X server holds it.
    std::optional<Screenshot> capture() const;
    // The window's picture once it shows what `shows` looks for; none at the deadline.
    std::optional<Screenshot> wait_for_picture(const std::function<bool(const Screenshot&)>& shows,
                                               std::chrono::steady_clock::duration deadline = window_deadline) const;
    // The same for another window of the test's server, such as a file dialog.
    std::optional<Screenshot> wait_for_picture_of(unsigned long window,
                                                  const std::function<bool(const Screenshot&)>& shows,
                                                  std::chrono::steady_clock::duration deadline = window_deadline) const;
    // The window now, or a picture of it, kept under the build folder's samples/ for a person to look at.
    void keep_screenshot(const std::string& name);
    void keep_screenshot(const std::string& name, const Screenshot& picture);
    // Closes the window as a window manager asks and expects the program to exit.
    void close();

    // Waits until the window shows the dialog the replica shows (`dialog_difference` over the dialogs' ground);
    // empty then, else what still differs at the deadline.
    std::string wait_for_replica_dialog();

    // The shell line that runs xdotool on the test's server, its errors kept in the test's folder.
    std::string xdotool_line(const std::string& commands) const;
    // Opens the field of that label for typing with the click xdotool makes of `click`, runs `clicked` once the
    // field shows it, then types as above.
    void type_into_field(std::string_view label, const std::string& click, const std::string& clicked,
                         const std::string& text, bool end);

    std::string name_ = "cat";
    TempFolder folder_;
    std::optional<PrivateDisplay> display_;
    std::optional<XConnection> x_;
    std::optional<ProgramProcess> program_;
    std::optional<WindowReplica> replica_;
    // The program's first screenshot, written by itself once drawn.
    std::optional<DecodedPng> first_picture_;
    // The marked image, its columns and rows.
    Rect image_;
    std::uint32_t image_columns_ = 1;
    std::uint32_t image_rows_ = 1;
    unsigned long window_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace vorlatine::testing
