#pragma once

// The contract between the window shell and the application it runs: the window options, what the shell tells
// the application each frame, and what the application asks of the shell. Nothing here depends on SDL or GL.

#include <array>
#include <bitset>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vorlatine_app/shell/input.hpp"
#include "vorlatine_app/shell/repaint.hpp"
#include "vorlatine_app/shell/window_wake.hpp"
#include "vorlatine_render/rendered_image.hpp"

struct ImGuiContext;

namespace vorlatine {
class TextureStore;
struct InterfaceFonts;
}  // namespace vorlatine

namespace vorlatine {

// The window's inner area in points: its size when no size was saved, and the least it can be made.
inline constexpr int default_window_width = 1240;
inline constexpr int default_window_height = 820;
inline constexpr int min_window_width = 880;
inline constexpr int min_window_height = 560;

struct WindowOptions {
    std::string title;
    // Sizes of the inner area, in points.
    int inner_width = default_window_width;
    int inner_height = default_window_height;
    int min_width = min_window_width;
    int min_height = min_window_height;
    bool maximized = false;
    bool hidden = false;
    // The window's icon; none when empty.
    RenderedImage icon;
    // Work that needs no window and that the application would otherwise do as it is made: run on a thread of its
    // own while the window opens and finished before the application is made; not run when no thread can start.
    std::function<void()> prepare;
};

// What the window looks like in this frame, as the system reports it.
struct WindowState {
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    // The inner area, in points.
    int inner_width = 0;
    int inner_height = 0;
    // Top-left corner of the outer frame on the screen, in points, when the system tells it.
    std::optional<std::pair<int, int>> outer_position;
};

// What the shell knows at the start of a frame.
struct FrameInput {
    // What happened since the last frame, in order. The desktop shell gives a pointer button's press or release a
    // frame of its own, so that the frame's pointer is where the button changed; later events wait for the next.
    // A key press that follows a key event starts a frame too, and so does one whose key the frame before showed
    // held though it was let go since, so that the GUI toolkit, which sees each key once a frame, misses no press;
    // such a frame may have no events.
    InputEvents events;
    // What is held once those events are over: keys (including those of a clipboard shortcut), modifiers and
    // buttons, and where the pointer is (none while it is outside the window).
    std::bitset<key_count> keys_down;
    Modifiers modifiers;
    std::array<bool, mouse_button_count> buttons_down{};
    std::optional<Vec2> pointer;
    // The system's count of the latest primary press (2 for the second press of a double click), 0 where the
    // shell does not count: it times the presses themselves, so a busy program that draws both presses in one
    // frame, or in frames far apart, still sees the double click the user made.
    std::uint8_t primary_clicks = 0;
    // Seconds since the shell started.
    double time = 0;
    // 0 for the first frame.
    std::uint64_t frame_number = 0;
    WindowState window;
    // Physical pixels per point.
    float pixels_per_point = 1;
    // The largest side of a texture the renderer accepts, in pixels.
    std::uint32_t max_texture_side = 2048;
    // The user asked to close the window since the last frame.
    bool close_requested = false;

    bool key_down(Key key) const { return keys_down.test(static_cast<std::size_t>(key)); }
    bool button_down(MouseButton button) const { return buttons_down[static_cast<std::size_t>(button)]; }
};

// The pointer's look; the shell shows the shape asked for last in a frame, else the toolkit's own choice.
enum class PointerShape : std::uint8_t {
    Default,
    Text,
    PointingHand,
    Crosshair,
    Grabbing,
    ResizeHorizontal,
    ResizeVertical,
    ResizeNwSe,
    ResizeNeSw,
    NotAllowed,
};

// What the application asked of the shell during a frame; the shell carries it out after the frame.
struct FrameRequests {
    bool cancel_close = false;
    bool close = false;
    std::optional<std::string> title;
    std::optional<std::string> clipboard_text;
    // Seconds after the start of this frame; absent when no further frame is wanted.
    std::optional<double> repaint_after;
    std::optional<PointerShape> pointer_shape;
};

// Handed to the application's update each frame: this frame's input and window state, and the requests
// the application makes of the shell. Tests build one from a FrameInput and read its requests afterwards.
class FrameContext final : public RepaintScheduler {
public:
    explicit FrameContext(FrameInput input) : input_(std::move(input)) {}

    const FrameInput& input() const { return input_; }
    const InputEvents& events() const { return input_.events; }
    double time() const { return input_.time; }
    const WindowState& window() const { return input_.window; }

    // A close request closes the window after this frame unless the update cancels it.
    bool close_requested() const { return input_.close_requested; }
    void cancel_close() { requests_.cancel_close = true; }
    // Close the window after this frame, whether or not the user asked.
    void close() { requests_.close = true; }

    // The title is sent to the system only when it differs from the current one.
    void set_title(std::string title) { requests_.title = std::move(title); }
    void set_clipboard_text(std::string text) { requests_.clipboard_text = std::move(text); }
    void set_pointer_shape(PointerShape shape) { requests_.pointer_shape = shape; }

    // The earliest of the requests of a frame wins; requests do not outlive the frame that made them.
    void request_repaint_after(double seconds) override;

    const FrameRequests& requests() const { return requests_; }
    // Whether the window closes after this frame.
    bool closes() const { return requests_.close || (input_.close_requested && !requests_.cancel_close); }

private:
    FrameInput input_;
    FrameRequests requests_;
};

// What the application did with its unsaved work when its window or its display went.
struct KeptWork {
    enum class State : std::uint8_t {
        NothingUnsaved,  // there was nothing to keep
        BackedUp,        // `backup` holds it, for the next start to offer
        NotKept,         // `why` says why it could not be kept
    };
    State state = State::NothingUnsaved;
    std::filesystem::path backup;
    std::string why;

    friend bool operator==(const KeptWork&, const KeptWork&) = default;
};

// The application run by the shell; its update runs once per frame between the GUI's NewFrame and Render.
class App {
public:
    virtual ~App() = default;
    virtual void update(FrameContext& frame) = 0;
    // The window or its display has gone and the process ends next, without another frame and perhaps from
    // inside a call of this application's update: the unsaved work is put where the next start finds it. On the
    // main thread; nothing of the window or the display may be touched.
    virtual KeptWork keep_work() = 0;
};

// What the application creator gets once the window and its OpenGL context exist: the GUI context with the
// interface fonts in its atlas, the store of the textures the renderer draws, and the wake its threads ask for a
// frame through (none without a window).
struct CreationContext {
    ImGuiContext* gui = nullptr;
    TextureStore* textures = nullptr;
    const InterfaceFonts* fonts = nullptr;
    std::shared_ptr<WindowWake> wake;
};

using AppCreator = std::function<std::expected<std::unique_ptr<App>, std::string>(CreationContext&)>;

}  // namespace vorlatine
