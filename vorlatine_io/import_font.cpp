/*
 * Imports an outline font as a bitmap font through a job that its caller advances one bounded step
 * at a time. FontImportJob::create validates the settings and parses the file, and step then
 * dispatches on the phase: scan collects character and glyph pairs until the code space is
 * exhausted, then hands them to a FontConversion that convert works through in batches. The parsed
 * tables and the face live in Source, which both phases read and which is released when the job
 * ends. A failure in either phase ends the job for good.
 */
#include "vorlatine_io/import_font.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vorlatine_core/invariant.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/import_font/cmap.hpp"
#include "vorlatine_io/import_font/convert_glyph.hpp"
#include "vorlatine_io/import_font/outline_face.hpp"
#include "vorlatine_io/import_font/sfnt.hpp"

namespace vorlatine {

namespace {

constexpr std::uint64_t scan_work_per_code_point = 7;

using Step = FontImportJob::Step;

Step fail(FontImportError::Kind kind) { return Step::failed(FontImportError{kind}); }

// Unicode scalar values other than the C0 and C1 controls and DEL.
bool is_imported_code_point(std::uint32_t c) {
    return is_scalar_value(static_cast<char32_t>(c)) && c >= 32 && (c < 127 || c > 159);
}

}  // namespace

bool FontImportSettings::valid() const {
    const auto cell_ok = [](std::uint32_t side) { return side >= 1 && side <= max_import_cell_size; };
    // The finiteness test also refuses NaN. The threshold needs no upper test because its type
    // stops at 255.
    return cell_ok(cell_width) && cell_ok(cell_height) && std::isfinite(pixel_height) && pixel_height > 0 &&
           pixel_height <= max_import_pixel_height && threshold >= 1;
}

ErrorText FontImportError::describe() const {
    switch (kind) {
        case BadSettings:
            return {
                fmt::format(
                    "Use cells from 1 to {} pixels, a finite pixel height above 0 and at most {}, and a threshold from "
                    "1 to 255.",
                    max_import_cell_size, static_cast<int>(max_import_pixel_height)),
                "BadSettings"};
        case FileTooLarge:
            return {fmt::format("Font file exceeds the {} MiB import limit.", max_import_file_mib), "FileTooLarge"};
        case NotAFont:
            return {"This file is not a valid supported outline font.", "NotAFont"};
        case NoCharacters:
            return {"This font has no supported non-control Unicode characters.", "NoCharacters"};
        case TooManyCharacters:
            return {fmt::format("Font exceeds the {} character import limit.", max_import_characters),
                    "TooManyCharacters"};
        // The figures in this text and the next two are written out by hand, so they must be
        // edited along with the constants they quote. They describe the default limits, even for a
        // job created with smaller ones.
        case ResourceLimit:
            return {
                "Font exceeds an import resource limit (64 Mi pixels, or 1024 pixels per raster side). Try smaller "
                "cells or a smaller pixel height.",
                "ResourceLimit"};
        case CommandLimit:
            return {
                "Font exceeds the import limit of 8192 outline commands per glyph and 4 Mi in total, which no cell "
                "size or pixel height changes.",
                "CommandLimit"};
        case PartLimit:
            return {
                "Font exceeds the import limit of 32 Ki glyph parts walked per glyph and 16 Mi in total, which no "
                "cell size or pixel height changes.",
                "PartLimit"};
        case CharacterMapLimit:
            return {fmt::format("Font exceeds the import limit of {} character maps.", max_import_subtables),
                    "CharacterMapLimit"};
        case AlreadyFinished:
            return {"This import already finished.", "AlreadyFinished"};
    }
    return {};
}

struct FontImportJob::Source {
    // Declared first and therefore destroyed last, after the members that point into the bytes.
    Shared<std::vector<std::uint8_t>> bytes;  // held here too: everything below points into them
    SfntFont sfnt;
    FontMetrics metrics;
    OutlineFace face;
    std::optional<GlyfTables> glyf;  // TrueType outlines only
    // Nothing without a cmap table; its failures are the scan's to report.
    std::optional<std::expected<CharacterMap, CharacterMap::Failure>> cmap;
};

FontImportJob::FontImportJob(Shared<std::vector<std::uint8_t>> bytes, FontImportSettings settings,
                             FontImportLimits limits, std::unique_ptr<Source> source)
    : bytes(std::move(bytes)), settings(settings), limits(limits), source_(std::move(source)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Source type
// to delete it, and the header only declares it.
FontImportJob::FontImportJob(FontImportJob&&) noexcept = default;
FontImportJob& FontImportJob::operator=(FontImportJob&&) noexcept = default;
FontImportJob::~FontImportJob() = default;

std::expected<FontImportJob, FontImportError> FontImportJob::create(Shared<std::vector<std::uint8_t>> bytes,
                                                                    FontImportSettings settings,
                                                                    FontImportLimits limits) {
    if (!settings.valid()) return std::unexpected(FontImportError{FontImportError::BadSettings});
    // The size is tested before any parsing, so an oversized file costs no parsing work.
    if (bytes->size() > max_import_file_bytes) return std::unexpected(FontImportError{FontImportError::FileTooLarge});
    const ByteSpan file(*bytes);
    auto sfnt = SfntFont::read(file);
    auto metrics = sfnt ? FontMetrics::read(*sfnt) : std::nullopt;
    // Metrics are also empty when the file itself failed to parse, so this one test covers both
    // and makes the later uses of sfnt valid.
    if (!metrics || !sfnt->has_outlines()) return std::unexpected(FontImportError{FontImportError::NotAFont});
    auto face = OutlineFace::open(file);
    if (!face) return std::unexpected(FontImportError{FontImportError::NotAFont});

    // The bytes handle is copied here, not moved, because the job takes its own below.
    auto source =
        std::unique_ptr<Source>(new Source{bytes, *sfnt, *metrics, std::move(*face), std::nullopt, std::nullopt});
    auto glyf = sfnt->table("glyf");
    auto loca = sfnt->table("loca");
    // Both tables are needed together, as loca locates the glyphs inside glyf; if either is
    // missing, glyf stays empty.
    if (glyf && loca) source->glyf = GlyfTables{*loca, metrics->index_to_loc_format, *glyf};
    // A failed read is stored and doesn't fail create; the first scan step reports it.
    if (auto cmap = sfnt->table("cmap")) source->cmap = CharacterMap::read(*cmap, limits.subtables);
    return FontImportJob(std::move(bytes), settings, limits, std::move(source));
}

Step FontImportJob::step() {
    // This result stands when neither phase below runs, which is the case for a finished job.
    Step result = fail(FontImportError::AlreadyFinished);
    // Tested before the phase, since a moved-from job may still hold the conversion alternative
    // with a null pointer, which convert would dereference.
    if (!source_)
        phase = FontImportFinished{};  // moved from
    else if (auto* scanning = std::get_if<FontImportScanning>(&phase))
        result = scan(*scanning);
    else if (auto* conversion = std::get_if<std::unique_ptr<FontConversion>>(&phase))
        result = convert(**conversion);
    // Done after scan or convert has returned, because replacing the phase destroys the object
    // they were working on.
    if (result.is_failed()) phase = FontImportFinished{};
    // The parser's face and the file's parse are let go as soon as the job ends.
    if (std::holds_alternative<FontImportFinished>(phase)) source_.reset();
    return result;
}

Step FontImportJob::scan(FontImportScanning& scanning) {
    const Source& source = *source_;
    // A missing cmap table and an unreadable one both end as NoCharacters; only too many subtables
    // gets its own error.
    if (!source.cmap) return fail(FontImportError::NoCharacters);
    const auto& cmap = *source.cmap;
    if (!cmap)
        return fail(cmap.error() == CharacterMap::Failure::TooManySubtables ? FontImportError::CharacterMapLimit
                                                                            : FontImportError::NoCharacters);

    const std::uint64_t cell_pixels = std::uint64_t{settings.cell_width} * settings.cell_height;
    const std::uint32_t begin = next_code_point;
    const std::uint32_t end = std::min(begin + code_points_per_step, import_code_space_end);
    std::vector<CharacterGlyph>& pairs = scanning.pairs;
    // With a code_space_end of 20000, the second step looks up 16384 to 19999 and later steps look
    // up an empty range, yet the position still advances and the step count stays the same.
    const std::uint32_t looked_up_end = std::min(end, limits.code_space_end);
    std::optional<FontImportError::Kind> failure;
    cmap->map_range(std::min(begin, looked_up_end), looked_up_end, [&](CmapMapping mapping) {
        if (!is_imported_code_point(mapping.code_point)) return true;
        // One mapping to a glyph the font doesn't have rejects the whole font. The test comes
        // before the glyph number is narrowed to 16 bits.
        if (mapping.glyph >= source.metrics.glyph_count) {
            failure = FontImportError::NotAFont;
            return false;
        }
        pairs.push_back({mapping.code_point, static_cast<std::uint16_t>(mapping.glyph)});
        // The limit itself is allowed: by default the 65537th pair fails. With 64 by 64 cells the
        // pixel limit comes first, since 64 Mi / 4096 leaves room for 16384 characters.
        if (pairs.size() > limits.characters)
            failure = FontImportError::TooManyCharacters;
        else if (pairs.size() * cell_pixels > limits.cell_pixels)
            failure = FontImportError::ResourceLimit;
        return !failure;
    });
    if (failure) return fail(*failure);
    next_code_point = end;
    ++steps_done;
    // The work is counted by code points covered, not characters found, so a full step reports
    // 16384 * 7 = 114688 even over an empty range.
    const std::uint64_t work = std::uint64_t{end - begin} * scan_work_per_code_point;
    if (end < import_code_space_end) return Step::working(work);

    // The character limits were tested after every pair found, so only an empty scan is left to refuse.
    if (pairs.empty()) return fail(FontImportError::NoCharacters);
    auto created = Font::create(settings.cell_width, settings.cell_height);
    if (!created) broken_invariant("valid import settings give a valid font cell");

    auto conversion = std::make_unique<FontConversion>();
    // The pairs move into the conversion, so the step count below must be read from there.
    conversion->pairs = std::move(pairs);
    conversion->font = std::move(*created);
    conversion->raster_pixels_left = limits.raster_pixels;
    conversion->commands_left = limits.commands;
    conversion->parts_left = limits.parts;
    // Rounds up so that a partial batch gets its own step: 95 pairs need 2, for a total of 70.
    // This replaces the provisional total, which assumed a single conversion step.
    steps_total =
        scanning_steps + static_cast<std::uint32_t>((conversion->pairs.size() + glyphs_per_step - 1) / glyphs_per_step);
    // The font's ascender-to-descender band is centred vertically in the cell.
    const auto ascender = static_cast<float>(source.metrics.ascender);
    const auto descender = static_cast<float>(source.metrics.descender);
    conversion->scale = settings.pixel_height / static_cast<float>(source.metrics.units_per_em);
    // The descender is negative below the baseline. With ascender 800, descender -200, 1000 units
    // per em, 14 pixels and a 16-pixel cell, the scale is 0.014 and the band is 14 pixels high.
    // Half the spare 2 pixels goes above it, so the baseline is at 11.2 + 1 = 12.2.
    conversion->baseline = ascender * conversion->scale +
                           (static_cast<float>(settings.cell_height) - (ascender - descender) * conversion->scale) / 2;
    // This destroys the FontImportScanning that `scanning` and `pairs` refer to, so neither may be
    // used afterwards.
    phase = std::move(conversion);
    return Step::working(work);
}

Step FontImportJob::convert(FontConversion& conversion) {
    const GlyphSources sources{source_->metrics, source_->glyf, source_->face};
    std::uint64_t work = 0;
    const std::size_t end = std::min(conversion.next_pair + glyphs_per_step, conversion.pairs.size());
    for (; conversion.next_pair < end; ++conversion.next_pair) {
        // Each call gets the whole conversion, so the font and the remaining budgets carry over
        // from glyph to glyph and from step to step.
        auto glyph_work = convert_glyph(conversion, sources, conversion.pairs[conversion.next_pair], settings);
        if (!glyph_work) return Step::failed(glyph_work.error());
        work += *glyph_work;
    }
    ++steps_done;
    if (conversion.next_pair < conversion.pairs.size()) return Step::working(work);
    // The font must be moved out first: the next line destroys the conversion that owns it.
    Shared<Font> result = std::move(conversion.font);
    phase = FontImportFinished{};
    return Step::done(std::move(result), work);
}

}  // namespace vorlatine
