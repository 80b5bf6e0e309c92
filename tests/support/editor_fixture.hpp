#pragma once
// An editor whose file dialogs are scripted, and small helpers around it.
#include <chrono>
#include <memory>
#include <optional>

#include "support/fake_file_dialogs.hpp"
#include "vorlatine_app/editor/editor.hpp"

namespace vorlatine::testing {

// The editor owns its dialogs; the fixture keeps a view of them for the script.
struct ScriptedEditor {
    FakeFileDialogs* dialogs;
    Editor editor;

    ScriptedEditor() : ScriptedEditor(std::make_unique<FakeFileDialogs>()) {}

private:
    // A project opens in its first step however slow the build or the machine is (a sanitizer's, a loaded one);
    // the tests of the steps give their own step time.
    explicit ScriptedEditor(std::unique_ptr<FakeFileDialogs> fake)
        : dialogs(fake.get()), editor(Editor::create(std::move(fake))) {
        editor.project_step_time = std::chrono::hours(1);
    }
};

template <class T>
const T* modal_as(const std::optional<Modal>& slot) {
    return slot ? std::get_if<T>(&*slot) : nullptr;
}
template <class T>
T* modal_as(std::optional<Modal>& slot) {
    return slot ? std::get_if<T>(&*slot) : nullptr;
}

// The text of a Message modal in the slot, or none.
inline std::optional<std::string> message_in(const std::optional<Modal>& slot) {
    if (const auto* message = modal_as<Modal::Message>(slot)) return message->text;
    return std::nullopt;
}

// One Pencil click at the cell: a one-cell edit and one undo step.
inline void stroke(Session& session, std::int32_t x, std::int32_t y) {
    session.set_left_tool(Tool::Pencil);
    session.pointer_pressed(PointerButton::Left, x, y);
    session.pointer_released(PointerButton::Left, x, y);
}

}  // namespace vorlatine::testing
