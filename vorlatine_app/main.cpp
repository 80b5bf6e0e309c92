#include "vorlatine_app/app/desktop.hpp"

#include <cstdio>
#include <memory>

namespace {

// Until the editor exists the window shows an empty frame under the title of an untitled document.
class EmptyApp final : public vorlatine::App {
 public:
  void update(vorlatine::FrameContext& frame) override { frame.set_title("Untitled — Vorlatine"); }
};

}  // namespace

int main() {
  vorlatine::WindowOptions options;
  options.title = "Vorlatine";
  const auto ran = vorlatine::run_window(options, [](vorlatine::CreationContext&) {
    return std::expected<std::unique_ptr<vorlatine::App>, std::string>(std::make_unique<EmptyApp>());
  });
  if (!ran) {
    std::fprintf(stderr, "Vorlatine can't start: %s\n", ran.error().message().c_str());
    return 1;
  }
  return 0;
}
