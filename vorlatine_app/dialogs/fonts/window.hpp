#pragma once
// The Fonts window's record: the candidate font and where it came from, the
// user library, the conversion settings, the window's one message and its two
// background jobs. At most one job runs, and only while the window is open.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlatine_app/canvas/glyph_atlas.hpp"
#include "vorlatine_app/files/application_folder.hpp"
#include "vorlatine_app/jobs/job.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/builtin.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/import_font.hpp"

namespace vorlatine {

class Session;
class UiContext;

// What the window asks of the shell this frame.
enum class FontsWindowRequest : std::uint8_t { OpenFontFile = 0, SaveFontFile = 1, None = 2 };

// One font of the user library.
struct LibraryEntry {
    std::string name;  // the file's stem
    std::filesystem::path path;
    bool operator==(const LibraryEntry&) const = default;
};

// A font text being read on a worker, and the name the font takes when it arrives.
struct FontRead {
    Job<FontFileLoad> job;
    std::string name;
};

inline constexpr const char* default_font_save_name = "My font";

struct FontsWindow {
    std::string name;                         // the candidate's display name
    std::vector<GlyphAtlas> builtin_atlases;  // one per built-in font, for the built-in list's rows
    GlyphAtlas sample_atlas;                  // the candidate's glyphs in the sample lines
    std::string save_name = default_font_save_name;
    std::vector<LibraryEntry> library;
    std::optional<std::string> message;
    std::optional<FontRead> font_read;
    std::optional<Job<FontImportJob>> conversion;
    std::vector<BuiltinFont> builtin;
    std::optional<Shared<Font>> candidate;                    // shared with its source, never copied
    std::pair<float, float> content_size{0, 0};               // of the previous frame, points
    FontImportSettings settings;                              // 8 x 16 cells, 14 px, threshold 128
    std::optional<Shared<std::vector<std::uint8_t>>> source;  // the outline font being converted
    std::optional<FontImportSettings> preview_settings;       // of the current candidate
    std::optional<FontImportSettings> pending_settings;       // of the conversion started last
    bool open = false;

    // While the window is open: draws it in its modal layer, closes it on
    // Cancel, Escape or the backdrop, and returns what it asks of the shell.
    FontsWindowRequest update(UiContext& ui, Session& session, bool& fit_requested);

    // Drops both jobs; a dropped running job is cancelled and its result never arrives.
    void stop_jobs() {
        conversion.reset();
        font_read.reset();
    }

    // Font files, the user library and the outline-font conversion
    // (dialogs/fonts/library.cpp, dialogs/fonts/conversion.cpp). A returned
    // text is meant for `message`.
    std::optional<std::string> open_font_path(const std::filesystem::path& path,
                                              JobSpawner& spawner = thread_job_spawner());
    std::optional<std::string> open_font_bytes(std::string_view file_name, std::string bytes,
                                               JobSpawner& spawner = thread_job_spawner());
    // Lists the folder given, by default the per-user one; none lists nothing.
    void load_library(const std::optional<std::filesystem::path>& folder = fonts_folder());
    void set_conversion_source(std::string name, Shared<std::vector<std::uint8_t>> bytes,
                               JobSpawner& spawner = thread_job_spawner());
    void start_conversion(JobSpawner& spawner = thread_job_spawner());
};

// Whether the file name's extension is "ttf" or "otf" in any letter case.
bool is_outline_font_path(const std::filesystem::path& path);

}  // namespace vorlatine
