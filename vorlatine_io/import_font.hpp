#pragma once
// Converts a TrueType/OpenType outline font into a bitmap font of a chosen cell
// size, as a stepped job: 68 steps scan the Unicode code space through the
// font's character maps, then each step rasterises up to 64 glyphs. Every stage
// has a resource limit, tested before the work it guards.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/import_font/outline.hpp"
#include "vorlatine_io/import_font/parts.hpp"
#include "vorlatine_io/job_step.hpp"

namespace vorlatine {

inline constexpr std::uint32_t max_import_cell_size = 64;
inline constexpr float max_import_pixel_height = 256.0f;
inline constexpr std::size_t max_import_file_bytes = 16 * 1024 * 1024;
inline constexpr std::size_t max_import_file_mib = 16;
inline constexpr std::size_t max_import_subtables = 64;
inline constexpr std::size_t max_import_characters = 65536;
inline constexpr std::uint64_t max_import_cell_pixels = 64 * 1024 * 1024;    // characters x cell pixels
inline constexpr std::uint64_t max_import_raster_pixels = 64 * 1024 * 1024;  // all glyphs' rasters
inline constexpr std::uint64_t max_import_commands = 4 * 1024 * 1024;
inline constexpr std::uint64_t max_import_parts = 16 * 1024 * 1024;
inline constexpr std::int64_t max_raster_side = 1024;             // pixels, also the bound of a raster coordinate
inline constexpr std::uint32_t import_code_space_end = 0x110000;  // past the last Unicode code point

struct FontImportSettings {
    std::uint32_t cell_width = 8;
    std::uint32_t cell_height = 16;
    float pixel_height = 14.0f;  // pixels per em
    std::uint8_t threshold = 128;

    bool valid() const;
    bool operator==(const FontImportSettings&) const = default;
};

// The budgets of one import. The program keeps the defaults, which the error
// messages name; a caller that must stay quick, such as a fuzzing harness,
// sets smaller ones.
struct FontImportLimits {
    // Code points from this one on are not looked up; the scan still takes all its steps.
    std::uint32_t code_space_end = import_code_space_end;
    std::size_t subtables = max_import_subtables;
    std::size_t characters = max_import_characters;
    std::uint64_t cell_pixels = max_import_cell_pixels;
    std::uint64_t raster_pixels = max_import_raster_pixels;
    std::uint64_t commands = max_import_commands;
    std::uint64_t parts = max_import_parts;
};

struct FontImportError {
    // ResourceLimit names the limits that smaller cells or a smaller pixel height stay under; the font's own
    // outline commands, glyph parts and character maps are the same at every size, and each has its own kind.
    enum Kind {
        BadSettings,
        FileTooLarge,
        NotAFont,
        NoCharacters,
        TooManyCharacters,
        ResourceLimit,
        CommandLimit,
        PartLimit,
        CharacterMapLimit,
        AlreadyFinished
    };
    Kind kind;

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const FontImportError&) const = default;
};

// A character the font maps and the glyph that draws it.
struct CharacterGlyph {
    std::uint32_t code_point = 0;
    std::uint16_t glyph = 0;
    bool operator==(const CharacterGlyph&) const = default;
};

// The glyphs being drawn into the bitmap font, with budgets that only go down.
struct FontConversion {
    std::vector<CharacterGlyph> pairs;
    std::size_t next_pair = 0;
    Shared<Font> font;
    std::uint64_t raster_pixels_left = max_import_raster_pixels;
    std::uint64_t commands_left = max_import_commands;
    std::uint64_t parts_left = max_import_parts;
    float scale = 0;     // pixels per font unit
    float baseline = 0;  // row of the baseline from the top of the cell
};

struct FontImportScanning {
    std::vector<CharacterGlyph> pairs;  // ascending code points
};
struct FontImportFinished {};
using FontImportPhase = std::variant<FontImportScanning, std::unique_ptr<FontConversion>, FontImportFinished>;

class FontImportJob {
public:
    using Step = JobStep<Shared<Font>, FontImportError>;

    static constexpr std::uint32_t glyphs_per_step = 64;
    static constexpr std::uint32_t code_points_per_step = 16384;
    static constexpr std::uint32_t scanning_steps = import_code_space_end / code_points_per_step;  // 68

    // Refuses bad settings, then an oversized file, before parsing anything.
    FontImportJob(FontImportJob&&) noexcept;
    FontImportJob& operator=(FontImportJob&&) noexcept;
    ~FontImportJob();

    static std::expected<FontImportJob, FontImportError> create(Shared<std::vector<std::uint8_t>> bytes,
                                                                FontImportSettings settings,
                                                                FontImportLimits limits = {});

    // Scans one range of code points or converts one batch of glyphs. Any
    // failure finishes the job; a finished job fails with AlreadyFinished.
    Step step();

    FontImportPhase phase = FontImportScanning{};
    std::uint32_t next_code_point = 0;
    Shared<std::vector<std::uint8_t>> bytes;
    FontImportSettings settings;
    FontImportLimits limits;
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = scanning_steps + 1;

private:
    // The parse of the font and the font parser's face, made once by create and
    // kept until the job finishes or is dropped.
    struct Source;

    FontImportJob(Shared<std::vector<std::uint8_t>> bytes, FontImportSettings settings, FontImportLimits limits,
                  std::unique_ptr<Source> source);

    Step scan(FontImportScanning& scanning);
    Step convert(FontConversion& conversion);

    std::unique_ptr<Source> source_;
};

}  // namespace vorlatine
