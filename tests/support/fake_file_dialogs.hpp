#pragma once
// File dialogs that answer from a script and record what was asked.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlatine_app/files/file_dialogs.hpp"

namespace vorlatine::testing {

struct DialogCall {
    std::string operation;  // "save_project", "open_font", ...
    std::string name;       // the proposed name of a save dialog
    bool operator==(const DialogCall&) const = default;
};

class FakeFileDialogs final : public FileDialogs {
public:
    // The answers of the next dialogs, in order; a dialog without an answer left is cancelled.
    std::deque<std::optional<Path>> answers;
    std::vector<DialogCall> calls;
    std::optional<Path> folder;

    std::optional<Path> open_project() override { return ask("open_project", ""); }
    std::optional<Path> save_project(const std::string& name) override { return ask("save_project", name); }
    std::optional<Path> save_png(const std::string& name) override { return ask("save_png", name); }
    std::optional<Path> save_gif(const std::string& name) override { return ask("save_gif", name); }
    std::optional<Path> save_text(const std::string& name) override { return ask("save_text", name); }
    std::optional<Path> open_font() override { return ask("open_font", ""); }
    std::optional<Path> save_font(const std::string& name) override { return ask("save_font", name); }
    std::optional<Path> last_folder() override { return folder; }
    void set_last_folder(const std::string& text) override { folder = Path(text); }

private:
    std::optional<Path> ask(std::string operation, std::string name) {
        calls.push_back({std::move(operation), std::move(name)});
        if (answers.empty()) return std::nullopt;
        std::optional<Path> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

}  // namespace vorlatine::testing
