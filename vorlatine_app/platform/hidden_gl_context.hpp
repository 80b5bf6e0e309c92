#pragma once
// A hidden window of its own with an OpenGL 3.2 core context current on the calling thread: OpenGL work away from
// the program's window, as the texture store's tests and benchmarks do.
#include <SDL.h>

#include <expected>
#include <string>

namespace vorlatine {

class HiddenGlContext {
public:
    // Starts SDL's video where it is not yet up; SDL's reason when there is no display or no such context.
    static std::expected<HiddenGlContext, std::string> create();

    HiddenGlContext(HiddenGlContext&& other) noexcept;
    HiddenGlContext& operator=(HiddenGlContext&&) = delete;
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;
    // Deletes the context and its window. SDL's video stays up until the program ends: quitting it unloads the
    // OpenGL driver, whose remaining allocations would then count as leaks of an unknown library.
    ~HiddenGlContext();

private:
    HiddenGlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace vorlatine
