// The least a start to a painted window of SDL and OpenGL does: SDL's video, a window of the program's size, an
// OpenGL 3.2 core context, one cleared frame swapped to the screen and reported as the program reports its frames
// (VORLATINE_FRAME_LOG), then the end once it is on the screen. The baseline of the program's start benchmark.
#include <SDL.h>
#include <SDL_opengl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

long long monotonic_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window =
        SDL_CreateWindow("Minimal window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1240, 820,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) return 1;
    const long long started = monotonic_nanoseconds();
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (const char* log = std::getenv("VORLATINE_FRAME_LOG"); log != nullptr) {
        const std::string line = fmt::format("0 {} {}\n", started, monotonic_nanoseconds());
        static_cast<void>(!::write(std::atoi(log), line.data(), line.size()));
    }
    glFinish();
    std::_Exit(0);
}
