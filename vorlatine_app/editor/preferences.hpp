#pragma once
// The preferences kept between runs in preferences.txt, and the saver that
// writes them one second after the last change.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vorlatine_app/files/export_format.hpp"
#include "vorlatine_app/shell/shell.hpp"
#include "vorlatine_core/tool.hpp"

namespace vorlatine {

struct WindowGeometry {
    std::optional<std::pair<float, float>> position;                            // outer top-left corner
    std::pair<float, float> size{default_window_width, default_window_height};  // inner size
    bool maximized = false;

    // Floats compare exactly; no position on either side counts as equal.
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

struct Preferences {
    std::optional<WindowGeometry> window;
    bool grid = false;
    bool transparency = false;
    bool onion = false;
    bool looping = true;
    bool animation_tab = false;
    float timeline_height = 210.0f;
    Tool right_tool = Tool::Eraser;
    std::optional<std::filesystem::path> last_dir;
    ExportFormat export_format = ExportFormat::Png;
    std::uint32_t export_scale = 4;
    bool export_loop = true;

    // Field by field, as the saver compares them: floats exactly, paths component by component.
    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The file keeps any size it was given; a window that large could not be
// created and the program could not start, so the window is made at most
// this large on each side.
inline constexpr float max_window_side = 16384.0f;

// The inner size for the window options: the stored size (or the default size)
// between the minimum and max_window_side.
std::pair<int, int> window_inner_size(const Preferences& preferences);

Preferences parse_preferences(std::string_view text);
std::string write_preferences(const Preferences& preferences);

// Whether a folder can be kept as last-dir: a line break or bytes that are
// not UTF-8 would break the line format or read back as another path.
bool is_storable_folder(const std::filesystem::path& folder);

// Where the preferences text lives.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<std::string> read_text() = 0;
    virtual bool write_text(const std::string& text) = 0;
};

// preferences.txt on disk, written atomically.
class PreferencesFile final : public PreferencesStore {
public:
    explicit PreferencesFile(std::filesystem::path path) : path_(std::move(path)) {}
    std::optional<std::string> read_text() override;
    bool write_text(const std::string& text) override;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The record in the file at path, or the default record.
Preferences load_preferences(const std::filesystem::path& path);

struct PreferencesSaver {
    bool pending = false;
    double changed_at = 0.0;
    Preferences last;
    std::shared_ptr<PreferencesStore> store;

    // Called once a frame with the record built from the editor's state;
    // returns the delay after which the caller should run a frame again while
    // a write waits. force writes a waiting change at once (closing).
    std::optional<double> update(const Preferences& current, double now, bool force);
};

}  // namespace vorlatine
