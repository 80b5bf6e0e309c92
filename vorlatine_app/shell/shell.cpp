#include "vorlatine_app/shell/shell.hpp"

#include <algorithm>

namespace vorlatine {

void FrameContext::request_repaint_after(double seconds) {
    // Also tames NaN and infinity, which no clock can wait for.
    seconds = std::clamp(seconds >= 0 ? seconds : 0.0, 0.0, 3600.0);
    if (!requests_.repaint_after || seconds < *requests_.repaint_after) {
        requests_.repaint_after = seconds;
    }
}

}  // namespace vorlatine
