#pragma once
// The part of the editor that belongs to the open document and is replaced as
// a whole when another document takes over.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_app/canvas/target.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

// The state that was last saved or opened. Colours appended to the palette lie
// outside the undo history, so the revision alone does not see them.
struct SavedMarker {
    std::uint64_t revision = 0;
    std::uint64_t palette_append_counter = 0;
    bool operator==(const SavedMarker&) const = default;
};

struct EditorDocument {
    std::optional<SavedMarker> saved_marker;  // absent: never saved in this form (recovered work)
    // The change counter right after a canvas resize that cut cells off; the
    // status bar tells of the crop while the counter still equals it.
    std::optional<std::uint64_t> crop_notice;
    Session session;
    std::optional<std::filesystem::path> path;
    CanvasView canvas_view;

    // The session's state as a saved marker.
    SavedMarker current_marker() const { return {session.history.revision, session.palette_append_counter}; }
    // What the canvas widgets edit of this document.
    CanvasTarget canvas_target() { return {session, canvas_view, crop_notice}; }

    // A new, opened or just-read document: it counts as saved as it stands and
    // its view fits the window on the first frame.
    static EditorDocument saved(Session session, std::optional<std::filesystem::path> path = std::nullopt) {
        EditorDocument document{.saved_marker = std::nullopt,
                                .crop_notice = std::nullopt,
                                .session = std::move(session),
                                .path = std::move(path),
                                .canvas_view = CanvasView{}};
        document.saved_marker = document.current_marker();
        return document;
    }
};

}  // namespace vorlatine
