#include "vorlatine_app/platform/desktop.hpp"

#include "vorlatine_app/platform/cursors_sdl.hpp"
#include "vorlatine_app/platform/display_x11.hpp"
#include "vorlatine_app/platform/font_texture_gl.hpp"
#include "vorlatine_app/platform/heap_reuse.hpp"
#include "vorlatine_app/platform/input_sdl.hpp"
#include "vorlatine_app/platform/native_dialogs.hpp"
#include "vorlatine_app/platform/screenshot.hpp"
#include "vorlatine_app/platform/textures_gl.hpp"
#include "vorlatine_app/platform/window_wake_sdl.hpp"
#include "vorlatine_app/shell/frame_pacing.hpp"
#include "vorlatine_app/ui/fonts.hpp"
#include "vorlatine_app/ui/frame_output.hpp"
#include "vorlatine_app/ui/gui_input.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace vorlatine {

std::string WindowError::message() const {
    switch (kind) {
        case WindowErrorKind::CreatorFailed:
            return fmt::format("the application could not start: {}", details);
        case WindowErrorKind::WindowCreation:
            return fmt::format("the window could not be created: {}", details);
        case WindowErrorKind::EventLoop:
            return fmt::format("the event loop failed: {}", details);
        case WindowErrorKind::GlContext:
            return fmt::format("no OpenGL 3 context could be created: {}", details);
        case WindowErrorKind::GlPainter:
            return fmt::format("the OpenGL renderer could not start: {}", details);
        case WindowErrorKind::Fonts:
            return fmt::format("the interface fonts could not be read: {}", details);
        case WindowErrorKind::DisplayLost:
            return fmt::format("the connection to the display was lost: {}", details);
        case WindowErrorKind::WindowLost:
            return fmt::format("the window was destroyed by another program: {}", details);
    }
    return details;
}

namespace {

using Clock = std::chrono::steady_clock;

// The screenshot is taken once the first frames have settled.
constexpr std::uint64_t screenshot_frame = 3;

struct GlVersion {
    int major;
    int minor;
    int profile;
    const char* glsl;
};
// Preferred first. Mesa's llvmpipe under Xvfb answers a 3.2 core request with a 4.5 core context; the
// second serves drivers without core profiles.
constexpr GlVersion gl_versions[] = {
    {3, 2, SDL_GL_CONTEXT_PROFILE_CORE, "#version 150"},
    {3, 0, 0, "#version 130"},
};

// The longest wait between two looks at the display connection: SDL's own wait never returns once the
// connection is gone.
constexpr std::chrono::milliseconds display_check_interval{500};

using AtlasBuild = std::future<std::expected<InterfaceAtlas, std::string>>;

// The interface fonts need no window and take longer than anything else the start does besides opening it: they
// are built on a thread of their own while the window and its OpenGL context come up, for one device pixel per
// point, which is what an X11 window has, and the application's preparation follows them there. None when no
// thread can start: the fonts are built when needed.
std::optional<AtlasBuild> begin_atlas_build(const std::function<void()>& prepare) {
    try {
        return std::async(std::launch::async, [prepare] {
            auto atlas = build_interface_atlas(1.0f);
            if (prepare) prepare();
            return atlas;
        });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The atlas for the window's pixels per point: the one built meanwhile when it was built for them.
std::expected<InterfaceAtlas, std::string> interface_atlas(std::optional<AtlasBuild>& build, float pixels_per_point) {
    if (build) {
        auto built = build->get();
        if (!built || built->pixels_per_point == pixels_per_point) return built;
    }
    return build_interface_atlas(pixels_per_point);
}

std::string sdl_error() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "unknown SDL error";
}

// Owns SDL, the window, its OpenGL context and the GUI context, and releases them in reverse order.
class DesktopShell {
public:
    DesktopShell() = default;
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;
    ~DesktopShell();

    std::expected<void, WindowError> open(const WindowOptions& options);
    std::expected<void, WindowError> run(const AppCreator& create);
    // The display or the window has gone: from now on nothing is released, and the application, once it exists,
    // keeps its work.
    std::optional<KeptWork> keep_work_after_loss();

private:
    std::expected<void, WindowError> wait_for_frame();
    void take_input_after_native_dialog();
    // Returns false once the window is to close.
    bool draw_frame(App& app);
    WindowState window_state() const;
    float pixels_per_point() const;
    void apply_requests(const FrameRequests& requests);
    void draw_picture();
    void take_screenshot(int width, int height);
    void log_frame();
    [[noreturn]] void exit_once_shown();

    bool sdl_started_ = false;
    // Set once the display server or the window has gone: nothing of SDL, OpenGL or the application is released
    // any more, since every such call would talk to the closed connection (and Xlib ends the process on the first
    // one) or to the window that is no more.
    bool window_gone_ = false;
    // Ended before what it was lent goes.
    std::unique_ptr<App> app_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    // Shared with the GUI context, which does not free it.
    std::unique_ptr<ImFontAtlas> font_atlas_;
    ImGuiContext* gui_ = nullptr;
    bool gl_backend_ = false;
    std::unique_ptr<GlTextureStore> textures_;
    // Shared with the application's threads, which may outlive the shell: closed before SDL goes.
    std::shared_ptr<WindowWake> wake_;
    InterfaceFonts fonts_;
    GuiInput gui_input_;
    FrameOutput output_;
    // The textures' change count when the window's picture was last drawn.
    std::uint64_t drawn_texture_changes_ = 0;
    SdlCursors cursors_;
    std::string title_;

    SdlInput input_{sdl_clipboard_text};
    std::optional<Clock::time_point> repaint_at_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_frame_ = start_;
    std::uint64_t frame_number_ = 0;
    // A press or release was waiting when the last frame ended: the next frame is not held to the frame interval.
    bool press_waited_ = false;
    std::optional<std::string> screenshot_path_;
    bool exit_after_first_frame_ = false;
    // The descriptor VORLATINE_FRAME_LOG names; -1 without one. Frames whose picture did not change are not
    // presented, and the log counts the presented ones.
    int frame_log_fd_ = -1;
    std::uint64_t presented_frames_ = 0;
};

// The shell that runs the window now, for a lost display that Xlib reports from inside a call; window thread only.
DesktopShell* running_shell = nullptr;
DisplayLostEnd display_lost_end = nullptr;
std::thread::id window_thread;

void end_after_loss(WindowError error) {
    if (running_shell != nullptr) error.work = running_shell->keep_work_after_loss();
    display_lost_end(error);
}

void on_display_lost(const char* details) {
    if (std::this_thread::get_id() != window_thread) {
        // Called from inside a call that may hold locks the window thread's way to the end takes (a wake holds
        // its own and SDL's); that thread finds the loss in its next call on the display, or its next look.
        for (;;) ::pause();
    }
    end_after_loss(WindowError{WindowErrorKind::DisplayLost, details});
}

void on_window_lost(const char* details) {
    // Another thread's request (a wake names the window) fails harmlessly; the window thread finds the end at its
    // next look.
    if (std::this_thread::get_id() != window_thread) return;
    end_after_loss(WindowError{WindowErrorKind::WindowLost, details});
}

DesktopShell::~DesktopShell() {
    if (running_shell == this) running_shell = nullptr;
    if (window_gone_) {
        // Nor is the wake closed: a thread whose wake found the display lost waits inside it, with its lock held.
        // Nothing waits in SDL any more, so a later wake only queues an event.
        static_cast<void>(app_.release());
        static_cast<void>(textures_.release());
        return;
    }
    app_.reset();
    if (wake_) {
        wake_->close();
    }
    textures_.reset();
    if (gl_backend_) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    if (gui_ != nullptr) {
        ImGui::DestroyContext(gui_);
    }
    if (font_atlas_) {
        // A frame that ended in an exception leaves it locked, and only an atlas of its own is unlocked by the context.
        font_atlas_->Locked = false;
    }
    if (gl_ != nullptr) {
        SDL_GL_DeleteContext(gl_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (sdl_started_) {
        SDL_Quit();
    }
}

std::expected<void, WindowError> DesktopShell::open(const WindowOptions& options) {
    // Xlib converts window titles through the C library's character type; in the default "C" locale it cannot
    // carry non-ASCII text and the title would lose its em dash. Numbers keep the "C" conventions.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return std::unexpected(WindowError{WindowErrorKind::EventLoop, sdl_error()});
    }
    // Only now: a thread filling fresh memory beside SDL's start (which forks to look for a session bus where none
    // is named) slows it by more than the window's creation gains from the thread's earlier start.
    std::optional<AtlasBuild> atlas_build = begin_atlas_build(options.prepare);
    sdl_started_ = true;
    install_display_loss_hook();
    watch_for_window_end();
    wake_ = std::make_shared<WindowWake>(push_wake_event);

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.maximized) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    title_ = options.title;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.inner_width,
                               options.inner_height, flags);
    if (window_ == nullptr) {
        return std::unexpected(WindowError{WindowErrorKind::WindowCreation, sdl_error()});
    }
    watch_window(window_);
    SDL_SetWindowMinimumSize(window_, options.min_width, options.min_height);
    if (is_texture_image(options.icon, 4096)) {
        // SDL copies the pixels into the window's icon property.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(options.icon.rgba.data()), static_cast<int>(options.icon.width),
            static_cast<int>(options.icon.height), 32, static_cast<int>(options.icon.width * 4),
            SDL_PIXELFORMAT_RGBA32);
        if (icon != nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }

    const char* glsl = nullptr;
    std::string refusals;
    for (const GlVersion& version : gl_versions) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, version.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, version.profile == SDL_GL_CONTEXT_PROFILE_CORE
                                                      ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG
                                                      : 0);
        gl_ = SDL_GL_CreateContext(window_);
        if (gl_ != nullptr) {
            glsl = version.glsl;
            break;
        }
        refusals +=
            fmt::format("{}OpenGL {}.{}: {}", refusals.empty() ? "" : "; ", version.major, version.minor, sdl_error());
    }
    if (gl_ == nullptr) {
        return std::unexpected(WindowError{WindowErrorKind::GlContext, refusals});
    }
    if (SDL_GL_MakeCurrent(window_, gl_) != 0) {
        return std::unexpected(WindowError{WindowErrorKind::GlContext, sdl_error()});
    }
    // Where vsync exists it keeps frames from tearing; the frame pacing does not rely on it.
    SDL_GL_SetSwapInterval(1);

    auto atlas = interface_atlas(atlas_build, pixels_per_point());
    if (!atlas) {
        return std::unexpected(WindowError{WindowErrorKind::Fonts, atlas.error()});
    }
    font_atlas_ = std::move(atlas->atlas);
    fonts_ = atlas->fonts;

    IMGUI_CHECKVERSION();
    gui_ = ImGui::CreateContext(font_atlas_.get());
    ImGuiIO& io = ImGui::GetIO();
    // The preferences file is the only configuration; the GUI keeps no files of its own.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Frames are drawn only on input or request, so a blinking caret would freeze half the time.
    io.ConfigInputTextCursorBlink = false;
    // Our own input goes to the GUI (ui/gui_input); the SDL layer shows the cursor the frame asks for.
    io.BackendPlatformName = "vorlatine_sdl";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    gui_input_.attach(io);
    use_interface_atlas(io, *atlas);
    gl_backend_ = ImGui_ImplOpenGL3_Init(glsl);
    if (!gl_backend_ || !upload_font_texture(*font_atlas_)) {
        return std::unexpected(WindowError{WindowErrorKind::GlPainter, "the OpenGL 3 backend did not start"});
    }
    textures_ = std::make_unique<GlTextureStore>();

    if (const char* path = std::getenv("VORLATINE_SCREENSHOT"); path != nullptr && *path != '\0') {
        screenshot_path_ = path;
    }
    if (const char* exit = std::getenv("VORLATINE_EXIT_AFTER_FIRST_FRAME"); exit != nullptr && *exit != '\0') {
        exit_after_first_frame_ = true;
    }
    if (const char* fd = std::getenv("VORLATINE_FRAME_LOG"); fd != nullptr) {
        std::from_chars(fd, fd + std::strlen(fd), frame_log_fd_);
    }
    return {};
}

std::expected<void, WindowError> DesktopShell::run(const AppCreator& create) {
    CreationContext creation{gui_, textures_.get(), &fonts_, wake_};
    auto app = create(creation);
    if (!app) {
        return std::unexpected(WindowError{WindowErrorKind::CreatorFailed, app.error()});
    }
    app_ = std::move(*app);
    repaint_at_ = Clock::now();
    for (;;) {
        if (auto waited = wait_for_frame(); !waited) {
            if (waited.error().kind == WindowErrorKind::DisplayLost ||
                waited.error().kind == WindowErrorKind::WindowLost) {
                // The process ends with the failure report next.
                waited.error().work = keep_work_after_loss();
            }
            return waited;
        }
        if (!draw_frame(*app_)) {
            return {};
        }
    }
}

std::optional<KeptWork> DesktopShell::keep_work_after_loss() {
    window_gone_ = true;
    if (!app_) return std::nullopt;
    return app_->keep_work();
}

std::expected<void, WindowError> DesktopShell::wait_for_frame() {
    for (;;) {
        if (display_connection_lost(window_)) {
            return std::unexpected(WindowError{WindowErrorKind::DisplayLost, "the X server closed the connection"});
        }
        const bool complete = input_.take_queued_events();
        // After the events, which bring the window's end, and before a frame would draw on what is no more.
        if (const char* destroyed = window_destroyed()) {
            return std::unexpected(WindowError{WindowErrorKind::WindowLost, destroyed});
        }
        const auto now = Clock::now();
        // A wake asks for a frame now, as a repaint request does.
        if (input_.take_wake()) {
            repaint_at_ = now;
        }
        std::optional<Clock::time_point> due = input_.input_arrived() ? std::optional(now) : repaint_at_;
        if (due) {
            due = next_frame_due(*due, last_frame_, frame_number_ == 0, press_waited_);
            if (now >= *due) {
                return {};
            }
            const auto wait =
                std::min(std::chrono::ceil<std::chrono::milliseconds>(*due - now), display_check_interval);
            // A complete frame takes no more events: they stay queued until it has been drawn. Without an event
            // argument SDL waits for one and leaves it queued.
            if (complete) {
                SDL_Delay(static_cast<Uint32>(wait.count()));
            } else {
                SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
            }
        } else {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(display_check_interval.count()));
        }
    }
}

void DesktopShell::take_input_after_native_dialog() {
    // What the dialog took happened outside SDL's sight: SDL may still count keys as held whose releases
    // went to the dialog (Ctrl of Ctrl+S, the Return that closed it). Its record is cleared, with the
    // releases as events, and the held state is taken afresh.
    SDL_PumpEvents();
    SDL_ResetKeyboard();
    input_.take_held_state_from_sdl();
}

float DesktopShell::pixels_per_point() const {
    int width = 0;
    int height = 0;
    int pixels = 0;
    SDL_GetWindowSize(window_, &width, nullptr);
    SDL_GL_GetDrawableSize(window_, &pixels, &height);
    return width > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(width) : 1.0f;
}

WindowState DesktopShell::window_state() const {
    WindowState state;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    state.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    state.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    state.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_GetWindowSize(window_, &state.inner_width, &state.inner_height);
    int x = 0;
    int y = 0;
    int top = 0;
    int left = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        state.outer_position = std::pair(x - left, y - top);
    }
    return state;
}

bool DesktopShell::draw_frame(App& app) {
    last_frame_ = Clock::now();
    FrameInput input;
    input.events = input_.take_events();
    input.close_requested = input_.take_close_request();
    const bool had_input = input_.take_input_arrived();
    input.time = std::chrono::duration<double>(last_frame_ - start_).count();
    input.frame_number = frame_number_;
    input.window = window_state();
    input.pixels_per_point = pixels_per_point();
    input.max_texture_side = textures_->max_side();
    input_.fill_held_state(input);

    gui_input_.feed(ImGui::GetIO(), input);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    FrameContext frame(std::move(input));
    const std::uint64_t dialogs_before = native_dialogs_closed();
    app.update(frame);
    if (native_dialogs_closed() != dialogs_before) take_input_after_native_dialog();
    // After the frame's edits, so that the next one finds its memory warm.
    keep_memory_warm_for_next_edit();

    ImGui::Render();
    const FrameChanges changes = output_.take(*gui_);
    const bool picture_lost = input_.take_picture_lost() || frame_number_ == 0 || screenshot_path_.has_value();
    const FramePlan plan =
        plan_frame({.input = had_input,
                    .picture_changed = changes.picture || textures_->content_changes() != drawn_texture_changes_,
                    .moving = changes.moving,
                    .picture_lost = picture_lost});
    if (plan.draw) draw_picture();

    textures_->end_frame();
    const FrameRequests& requests = frame.requests();
    apply_requests(requests);
    repaint_at_.reset();
    if (requests.repaint_after) {
        repaint_at_ = last_frame_ + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(*requests.repaint_after));
    }
    if (plan.settle || screenshot_path_) {
        repaint_at_ = last_frame_;
    }
    press_waited_ = input_.press_or_release_waiting();
    ++frame_number_;
    return !frame.closes();
}

void DesktopShell::draw_picture() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (screenshot_path_ && frame_number_ >= screenshot_frame) {
        take_screenshot(width, height);
    }
    SDL_GL_SwapWindow(window_);
    drawn_texture_changes_ = textures_->content_changes();
    log_frame();
    if (exit_after_first_frame_) exit_once_shown();
}

void DesktopShell::apply_requests(const FrameRequests& requests) {
    if (requests.title && *requests.title != title_) {
        title_ = *requests.title;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    // What the application copies wins over what a text field copied in the same frame.
    std::optional<std::string> copied = gui_input_.take_copied_text();
    if (requests.clipboard_text) copied = requests.clipboard_text;
    if (copied) SDL_SetClipboardText(copied->c_str());
    cursors_.show(requests.pointer_shape ? *requests.pointer_shape
                                         : pointer_shape_for_gui_cursor(ImGui::GetMouseCursor()));
}

void DesktopShell::take_screenshot(int width, int height) {
    const std::string path = std::move(*screenshot_path_);
    screenshot_path_.reset();
    const auto stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom; the screen shows no transparency, whatever the buffer's alpha holds.
    std::vector<std::uint8_t> top_down(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride), stride,
                    top_down.begin() + static_cast<std::ptrdiff_t>(y * stride));
    }
    for (std::size_t alpha = 3; alpha < top_down.size(); alpha += 4) {
        top_down[alpha] = 255;
    }
    if (auto written = write_screenshot_png(path, width, height, top_down); !written) {
        std::fprintf(stderr, "Vorlatine: screenshot failed: %s\n", written.error().c_str());
    }
}

// For a driver outside the process that times its input against the frames that answer it: one line per presented
// frame, "<frame number> <start> <presented>", in nanoseconds of the monotonic clock.
void DesktopShell::log_frame() {
    if (frame_log_fd_ < 0) return;
    const auto nanoseconds = [](Clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    };
    char line[80];
    const auto end = fmt::format_to_n(line, sizeof line, "{} {} {}\n", presented_frames_++, nanoseconds(last_frame_),
                                      nanoseconds(Clock::now()));
    static_cast<void>(!::write(frame_log_fd_, line, static_cast<std::size_t>(end.out - line)));
}

// The time from the process's start to its end is then the time to its first painted window, for a timer of whole
// processes; nothing is saved and nothing released.
void DesktopShell::exit_once_shown() {
    glFinish();
    wait_for_display(window_);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

void set_display_lost_end(DisplayLostEnd end) {
    display_lost_end = end;
    window_thread = std::this_thread::get_id();
    set_display_lost_handler(on_display_lost);
    set_window_lost_handler(on_window_lost);
}

std::expected<void, WindowError> run_window(const WindowOptions& options, const AppCreator& create) {
    DesktopShell shell;
    running_shell = &shell;
    if (auto opened = shell.open(options); !opened) {
        return opened;
    }
    return shell.run(create);
}

}  // namespace vorlatine
