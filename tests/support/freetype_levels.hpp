#pragma once
// FreeType's own rendering of an outline font's glyph, as an independent reference for the import's raster.
// FreeType's flattening strays up to 1/16 pixel (and further on cubics), so the reference renders 16 times larger
// and averages each 16 x 16 block: the coverage levels (0 to 255) of the cell's pixels, placed as the import places
// its raster.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "vorlatine_io/import_font.hpp"

namespace vorlatine::testing {

inline constexpr int freetype_supersampling = 16;

// The first face of a font file for FreeType, at that pixel size; not loaded when FreeType cannot read it.
class FreeTypeFace {
public:
    FreeTypeFace(const std::filesystem::path& file, float pixel_size) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
        if (face_ != nullptr) FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size));
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }

    bool loaded() const { return face_ != nullptr; }
    FT_Face get() const { return face_; }
    const FT_FaceRec* operator->() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The face must be sized to freetype_supersampling x pixel_height; `baseline` is the cell row of the baseline, from
// the top, as the import computes it.
inline std::vector<int> freetype_levels(FT_Face face, char32_t c, const FontImportSettings& settings, float baseline) {
    std::vector<int> cell(settings.cell_width * settings.cell_height, 0);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return cell;
    const FT_GlyphSlot slot = face->glyph;
    const float scale = settings.pixel_height / static_cast<float>(face->units_per_EM);
    FT_Fixed advance = 0;
    FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance);
    const int origin_x = static_cast<int>(std::round((settings.cell_width - advance * scale) / 2));
    const int origin_y = static_cast<int>(std::round(baseline));
    constexpr int n = freetype_supersampling;
    for (int y = 0; y < int(settings.cell_height); ++y)
        for (int x = 0; x < int(settings.cell_width); ++x) {
            int sum = 0;
            for (int b = 0; b < n; ++b)
                for (int a = 0; a < n; ++a) {
                    const int col = n * (x - origin_x) + a - slot->bitmap_left;
                    const int row = slot->bitmap_top - (n * (origin_y - y) - b);
                    if (col < 0 || row < 0 || col >= int(slot->bitmap.width) || row >= int(slot->bitmap.rows)) continue;
                    sum += slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                }
            cell[y * settings.cell_width + x] = sum / (n * n);
        }
    return cell;
}

// Whether FreeType's level settles a pixel at that threshold. The import flattens curves to within 1/50 pixel,
// which moves a level by up to 5 steps: a pixel that close to the threshold may go either way.
inline bool freetype_settles(int level, int threshold) { return std::abs(level - threshold) > 6; }

}  // namespace vorlatine::testing
