#pragma once
// Asks the window shell for another frame, now or after a delay.

namespace vorlatine {

class RepaintScheduler {
public:
    virtual ~RepaintScheduler() = default;
    virtual void request_repaint_after(double seconds) = 0;
    void request_repaint() { request_repaint_after(0.0); }
};

}  // namespace vorlatine
