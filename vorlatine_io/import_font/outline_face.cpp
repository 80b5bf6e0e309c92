// The one place that calls FreeType.
#include "vorlatine_io/import_font/outline_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace vorlatine {

// Owns both FreeType objects. Null members mark what was never opened, so a half-finished open()
// cleans up correctly through the same destructor.
struct OutlineFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Handles() {
        // The face goes first, because FT_Done_FreeType also destroys the faces still belonging to
        // the library.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// FreeType closes each contour with a segment back to its start and has no
// close callback: the contour ends at the next move and at the outline's end.
struct Decomposition {
    OutlineRecorder recorder;
    bool in_contour = false;
};

float coord(FT_Pos value) { return static_cast<float>(value); }

// The first move has no contour to close; each later one closes the contour before it. Returning 0
// tells FreeType to go on, while any other value would abort the decomposition.
int move_to(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposition*>(user);
    if (d.in_contour) d.recorder.close();
    d.recorder.move_to(coord(to->x), coord(to->y));
    d.in_contour = true;
    return 0;
}

int line_to(const FT_Vector* to, void* user) {
    static_cast<Decomposition*>(user)->recorder.line_to(coord(to->x), coord(to->y));
    return 0;
}

int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<Decomposition*>(user)->recorder.quad_to(coord(control->x), coord(control->y), coord(to->x),
                                                        coord(to->y));
    return 0;
}

int cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    static_cast<Decomposition*>(user)->recorder.curve_to(coord(control1->x), coord(control1->y), coord(control2->x),
                                                         coord(control2->y), coord(to->x), coord(to->y));
    return 0;
}

// The two zeros are shift and delta, which leave the coordinates unchanged.
constexpr FT_Outline_Funcs outline_funcs = {move_to, line_to, conic_to, cubic_to, 0, 0};

// FT_LOAD_NO_SCALE delivers points in font units, so no pixel size has to be set on the face.
constexpr FT_Int32 load_flags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_IGNORE_TRANSFORM;

}  // namespace

OutlineFace::OutlineFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
OutlineFace::OutlineFace(OutlineFace&&) noexcept = default;
OutlineFace& OutlineFace::operator=(OutlineFace&&) noexcept = default;
// The special members are defined here because unique_ptr needs the complete Handles type to
// delete it, and the header only declares it.
OutlineFace::~OutlineFace() = default;

std::optional<OutlineFace> OutlineFace::open(ByteSpan file) {
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0) return std::nullopt;
    if (FT_New_Memory_Face(handles->library, file.data(), static_cast<FT_Long>(file.size()), 0, &handles->face) != 0)
        return std::nullopt;
    // Refuses scalable fonts in other containers as well as sfnt files that hold only bitmaps.
    if (!FT_IS_SFNT(handles->face) || !FT_IS_SCALABLE(handles->face)) return std::nullopt;
    return OutlineFace(std::move(handles));
}

OutlineRecorder OutlineFace::outline(std::uint16_t glyph) const {
    FT_Face face = handles_->face;
    // Loading overwrites the face's single glyph slot, so this const method still changes shared
    // state, and calls on one face must not overlap.
    if (FT_Load_Glyph(face, glyph, load_flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    Decomposition d;
    // A failure part of the way through drops what was recorded, so callers never see half an
    // outline.
    if (FT_Outline_Decompose(&face->glyph->outline, &outline_funcs, &d) != 0) return {};
    // No further move follows the last contour, so it is closed here.
    if (d.in_contour) d.recorder.close();
    return std::move(d.recorder);
}

}  // namespace vorlatine
