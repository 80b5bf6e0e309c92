/*
 * Builds a window and then its OpenGL context, and hands both to one owner that releases them in
 * reverse order.
 */
#include "vorlatine_app/platform/hidden_gl_context.hpp"

#include <utility>

namespace vorlatine {

std::expected<HiddenGlContext, std::string> HiddenGlContext::create() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::unexpected(std::string(SDL_GetError()));
    // SDL reads these attributes when it makes the window and the context, so they are set before
    // either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("vorlatine-gl", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return std::unexpected(std::string(SDL_GetError()));
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // Copied before the window goes, as a later SDL call may overwrite the message.
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        return std::unexpected(std::move(error));
    }
    return HiddenGlContext(window, context);
}

// The source is left with nulls, so its destructor releases nothing.
HiddenGlContext::HiddenGlContext(HiddenGlContext&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)), context_(std::exchange(other.context_, nullptr)) {}

HiddenGlContext::~HiddenGlContext() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

}  // namespace vorlatine
