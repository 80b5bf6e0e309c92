/*
 * Reduces the X11 event inside an SDL window system message to a kind, a code and the server's
 * time. Key presses, key releases and button presses give a result, anything else none, and no
 * state is kept between calls.
 */
#include "vorlatine_app/platform/system_input_x11.hpp"

#include <SDL_syswm.h>

namespace vorlatine {

std::optional<SystemInputMessage> system_input_message(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // The subsystem test above makes x11 the member of the message's union that may be read.
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
        case KeyPress:
        case KeyRelease:
            return SystemInputMessage{
                x.type == KeyPress ? SystemInputMessage::Kind::KeyDown : SystemInputMessage::Kind::KeyUp,
                x.xkey.keycode, static_cast<std::uint32_t>(x.xkey.time)};
        case ButtonPress:
            return SystemInputMessage{SystemInputMessage::Kind::ButtonDown, x.xbutton.button,
                                      static_cast<std::uint32_t>(x.xbutton.time)};
        default:
            return std::nullopt;
    }
}

}  // namespace vorlatine
