#include "vorlatine_app/app/desktop.hpp"
#include "vorlatine_app/app/folder.hpp"
#include "vorlatine_app/app/settings.hpp"
#include "vorlatine_app/icon.hpp"

#include <cstdio>
#include <memory>
#include <tuple>

namespace {

// Until the editor exists the window shows an empty frame under the title of an untitled document.
class EmptyApp final : public vorlatine::App {
public:
    void update(vorlatine::FrameContext& frame) override { frame.set_title("Untitled — Vorlatine"); }
};

}  // namespace

int main() {
    const auto preferences_file = vorlatine::preferences_path();
    const vorlatine::Preferences preferences =
        preferences_file ? vorlatine::load_preferences(*preferences_file) : vorlatine::Preferences{};
    vorlatine::WindowOptions options;
    options.title = "Vorlatine";
    std::tie(options.inner_width, options.inner_height) = vorlatine::window_inner_size(preferences);
    options.maximized = preferences.window && preferences.window->maximized;
    options.icon = vorlatine::window_icon(256);
    const auto ran = vorlatine::run_window(options, [](vorlatine::CreationContext& creation) {
        vorlatine::apply_theme(creation.gui);
        return std::expected<std::unique_ptr<vorlatine::App>, std::string>(std::make_unique<EmptyApp>());
    });
    if (!ran) {
        std::fprintf(stderr, "Vorlatine can't start: %s\n", ran.error().message().c_str());
        return 1;
    }
    return 0;
}
