#pragma once
// What the canvas widgets and the canvas size menu edit: the open session, its view, and the crop notice a
// canvas resize leaves for the status bar.
#include <cstdint>
#include <optional>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

struct CanvasTarget {
    Session& session;
    CanvasView& view;
    std::optional<std::uint64_t>& crop_notice;

    // After a canvas resize, by the border handles or the size menu: a crop is told while the change counter
    // stays where the resize left it; a resize that kept every cell clears an older notice.
    void note_resize(bool cropped) const {
        crop_notice = cropped ? std::optional<std::uint64_t>(session.change_counter) : std::nullopt;
    }
};

}  // namespace vorlatine
