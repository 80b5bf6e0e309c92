#pragma once
// Driving an editor's autosave as the per-frame update does, without a window: a tick on a GUI clock the test
// chooses, and a bounded wait for the backup thread it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "vorlatine_app/editor/editor.hpp"

namespace vorlatine::testing {

// Long enough for a sanitizer build on a busy machine; a passing test never waits that long.
inline constexpr auto backup_deadline = std::chrono::seconds(60);

// One frame's tick at `now` seconds of GUI time; the seconds until it wants to run again. The editor's autosave
// here wakes no window, so the tick always asks for its next check.
inline double autosave_tick(Editor& editor, double now) {
    const EditorDocument& document = editor.document;
    return editor.autosave->tick(now, document.session, document.saved_marker == document.current_marker()).value();
}

// Waits until the running backup thread has finished; the next tick joins it.
inline ::testing::AssertionResult backup_thread_finishes(const Editor& editor) {
    if (!editor.autosave || !editor.autosave->worker) return ::testing::AssertionFailure() << "no backup thread runs";
    if (!editor.autosave->worker->outcome->wait_until(std::chrono::steady_clock::now() + backup_deadline))
        return ::testing::AssertionFailure() << "the backup thread did not finish";
    return ::testing::AssertionSuccess();
}

// The check due at `now`, with every backup thread it leads to finished and joined.
inline ::testing::AssertionResult autosave_check(Editor& editor, double now) {
    if (!editor.autosave) return ::testing::AssertionFailure() << "the editor has no autosave";
    autosave_tick(editor, now);
    while (editor.autosave->worker) {
        if (auto finished = backup_thread_finishes(editor); !finished) return finished;
        autosave_tick(editor, now);
    }
    return ::testing::AssertionSuccess();
}

// One Pencil click: one undo step that moves the change counter.
inline void paint_cell(Session& session, std::int32_t x, std::int32_t y) {
    session.set_left_tool(Tool::Pencil);
    session.pointer_pressed(PointerButton::Left, x, y);
    session.pointer_released(PointerButton::Left, x, y);
}

}  // namespace vorlatine::testing
