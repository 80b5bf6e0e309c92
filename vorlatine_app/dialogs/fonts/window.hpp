#pragma once
// The Fonts window's record: the candidate font and where it came from, the
// user library, the conversion settings, the window's one message and its two
// background jobs. At most one job runs, and only while the window is open.
#include <cstdint>
#include <filesystem>
#include <functional>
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

struct Session;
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
inline constexpr const char* document_font_name = "Document font";
inline constexpr const char* font_read_lost_text = "The font file could not be read to the end.";
inline constexpr const char* conversion_lost_text = "Font conversion could not finish.";

// The window's content, drawn inside its modal layer: it may set the request and ask the window to close.
using FontsWindowBody = std::function<void(FontsWindowRequest& request, bool& close)>;

struct FontsWindow {
    std::string name;                         // the candidate's display name
    std::vector<GlyphAtlas> builtin_atlases;  // one per built-in font, for the built-in list's previews
    GlyphAtlas sample_atlas;                  // the candidate's glyphs for the sample lines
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

    // Opens the window with the document's font as the candidate: the jobs
    // stop, the message and the conversion source go, and the built-in fonts
    // and the library are listed again. Settings, the save name, the atlases
    // and the content size stay.
    void open_on_document_font(const Shared<Font>& document_font,
                               const std::optional<std::filesystem::path>& library_folder = fonts_folder());

    // Once a frame while the window is open: takes what the jobs delivered,
    // draws the window with the body in its modal layer, closes it when the
    // body asks, on the backdrop or on Escape while it is the topmost layer
    // (closing stops the jobs), and returns what the body asks of the shell.
    // Returns None at once while the window is closed.
    FontsWindowRequest update(UiContext& ui, const FontsWindowBody& body);
    // The jobs' step of update: a delivered font becomes the candidate, a
    // failure or a worker lost without a result becomes the message. A job
    // still at work asks for a frame within 40 ms.
    void poll_jobs(RepaintScheduler& repaint);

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
