#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "vorlatine_app/app/desktop.hpp"
#include "vorlatine_app/app/folder.hpp"
#include "vorlatine_app/app/settings.hpp"
#include "vorlatine_app/editor.hpp"
#include "vorlatine_app/icon.hpp"

#include <cstdio>

namespace {

// The first argument names a file to open, joined to the current folder; the
// file is not looked at here.
std::optional<std::filesystem::path> startup_file(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]).empty()) return std::nullopt;
    const std::filesystem::path argument(argv[1]);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return argument;
    return folder / argument;
}

}  // namespace

int main(int argc, char** argv) {
    const auto preferences_file = vorlatine::preferences_path();
    const vorlatine::Preferences preferences =
        preferences_file ? vorlatine::load_preferences(*preferences_file) : vorlatine::Preferences{};
    const auto file = startup_file(argc, argv);
    vorlatine::WindowOptions options;
    options.title = "Vorlatine";
    std::tie(options.inner_width, options.inner_height) = vorlatine::window_inner_size(preferences);
    options.maximized = preferences.window && preferences.window->maximized;
    options.icon = vorlatine::window_icon(256);
    const auto ran = vorlatine::run_window(options, [&](vorlatine::CreationContext& creation) {
        vorlatine::apply_theme(creation.gui);
        auto editor = std::make_unique<vorlatine::Editor>(vorlatine::Editor::create());
        editor->with_preferences(preferences, preferences_file);
        if (file) editor->open_startup_file(*file);
        return std::expected<std::unique_ptr<vorlatine::App>, std::string>(std::move(editor));
    });
    if (!ran) {
        std::fprintf(stderr, "Vorlatine can't start: %s\n", ran.error().message().c_str());
        return 1;
    }
    return 0;
}
