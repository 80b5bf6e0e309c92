#pragma once
// An area that scrolls in both directions over content of a size the caller knows, and tells which part of the
// content shows, so that only that part is built.
#include <string_view>

#include "vorlatine_app/ui/rect.hpp"

namespace vorlatine {

class ScrollArea {
public:
    // Fills the space left in the current area; its scroll offsets live under `id` from frame to frame.
    ScrollArea(std::string_view id, Vec2 content_size);
    ScrollArea(const ScrollArea&) = delete;
    ScrollArea& operator=(const ScrollArea&) = delete;
    ~ScrollArea();

    // Whether any of it shows; nothing needs building when not.
    bool shown() const { return shown_; }
    // The screen position of the content's top-left corner.
    Vec2 origin() const { return origin_; }
    // The part of the content that shows, from the content's top-left corner.
    const Rect& visible() const { return visible_; }

private:
    bool shown_ = false;
    Vec2 origin_;
    Rect visible_;
};

}  // namespace vorlatine
