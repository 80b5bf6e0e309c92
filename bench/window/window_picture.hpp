#pragma once
// What a window shows, read from its X server as a key that differs when any pixel differs: read quickly enough to
// be taken after each frame the program presents.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct _XDisplay;

namespace vorlatine::bench {

struct PictureKey {
    std::size_t key = 0;
    // When the server had answered: the picture holds no frame presented later.
    std::chrono::steady_clock::time_point read;
};

class WindowPicture {
public:
    WindowPicture(const std::string& display, unsigned long window);
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;
    ~WindowPicture();

    bool connected() const { return display_ != nullptr; }
    // None when the window cannot be read.
    std::optional<PictureKey> now();

private:
    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace vorlatine::bench
