/*
 * Reduces a window's current pixels to one hash, over an X connection that the object opens and
 * closes itself; connected() must be true before now() is called.
 */
#include "window_picture.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string_view>

namespace vorlatine::bench {

WindowPicture::WindowPicture(const std::string& display, unsigned long window) : window_(window) {
    display_ = XOpenDisplay(display.c_str());
}

WindowPicture::~WindowPicture() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<PictureKey> WindowPicture::now() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return std::nullopt;
    XImage* image =
        XGetImage(display_, window_, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    // Taken before the hashing, so that the cost of the hash does not move the time later.
    const auto read = std::chrono::steady_clock::now();
    if (image == nullptr) return std::nullopt;
    const std::string_view bytes(image->data, std::size_t(image->bytes_per_line) * std::size_t(image->height));
    // The view borrows the image's memory, so the hash has to be done before XDestroyImage frees
    // it.
    const PictureKey key{std::hash<std::string_view>{}(bytes), read};
    XDestroyImage(image);
    return key;
}

}  // namespace vorlatine::bench
