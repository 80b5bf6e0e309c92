#pragma once

// The window shell: one SDL2 window with an OpenGL 3 context running Dear ImGui. It owns the event loop and
// calls the application's per-frame update on the main thread. Frames are drawn on input and on request only.

#include "vorlatine_app/app/input.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct ImGuiContext;

namespace vorlatine {

struct WindowOptions {
  std::string title;
  // Sizes of the inner area, in points.
  int inner_width = 1240;
  int inner_height = 820;
  int min_width = 880;
  int min_height = 560;
  bool maximized = false;
  bool hidden = false;
};

enum class WindowErrorKind : std::uint8_t {
  CreatorFailed,   // the application creator returned an error
  WindowCreation,  // the system could not create the window
  EventLoop,       // the video and event system could not start
  GlContext,       // no OpenGL context of a usable version
  GlPainter,       // the GUI's OpenGL renderer could not start
};

struct WindowError {
  WindowErrorKind kind;
  std::string details;

  std::string message() const;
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

// Handed to the application's update each frame: this frame's input and window state, and the requests
// the application makes of the shell.
class FrameContext {
 public:
  using Clock = std::chrono::steady_clock;

  const InputEvents& events() const { return events_; }
  // Seconds since the shell started, taken once at the start of the frame.
  double time() const { return time_; }
  std::uint64_t frame_number() const { return frame_number_; }
  const WindowState& window() const { return window_; }
  // Physical pixels per point.
  float pixels_per_point() const { return pixels_per_point_; }

  // The user asked to close the window (in this frame). Unless the update cancels it, the window closes
  // after this frame.
  bool close_requested() const { return close_requested_; }
  void cancel_close() { close_cancelled_ = true; }
  // Close the window after this frame, whether or not the user asked.
  void close() { close_ = true; }

  // The title is sent to the system only when it differs from the current one.
  void set_title(std::string title) { title_ = std::move(title); }
  void set_clipboard_text(std::string text) { clipboard_text_ = std::move(text); }

  void request_repaint() { request_repaint_after(0.0); }
  void request_repaint_after(double seconds);

 private:
  friend class DesktopShell;

  InputEvents events_;
  double time_ = 0;
  std::uint64_t frame_number_ = 0;
  WindowState window_;
  float pixels_per_point_ = 1;
  bool close_requested_ = false;
  bool close_cancelled_ = false;
  bool close_ = false;
  std::optional<std::string> title_;
  std::optional<std::string> clipboard_text_;
  std::optional<Clock::time_point> repaint_at_;
};

// The application run by the shell; its update runs once per frame between the GUI's NewFrame and Render.
class App {
 public:
  virtual ~App() = default;
  virtual void update(FrameContext& frame) = 0;
};

// What the application creator gets once the window and its OpenGL context exist.
struct CreationContext {
  ImGuiContext* gui = nullptr;
};

using AppCreator = std::function<std::expected<std::unique_ptr<App>, std::string>(CreationContext&)>;

// Opens the window, calls `create` once, then runs frames until the window closes. Returns when the window
// has closed; an error when the window or the application could not be made.
std::expected<void, WindowError> run_window(const WindowOptions& options, const AppCreator& create);

}  // namespace vorlatine
