#include <SDL.h>

#include "vorlatine_app/shell/message_box.hpp"

namespace vorlatine {

void show_error_message_box(const std::string& title, const std::string& message) {
    // SDL shows the box without its video system running; its result is of no use here.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace vorlatine
