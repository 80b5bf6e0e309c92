#pragma once
// The font parser's side of the outline-font import: opens the first face of a
// font file and reads glyph outlines, unscaled and unhinted, into a recorder.
#include <cstdint>
#include <memory>
#include <optional>

#include "vorlatine_io/import_font/outline.hpp"
#include "vorlatine_io/import_font/sfnt.hpp"

namespace vorlatine {

class OutlineFace {
public:
    // Nothing when the parser cannot read the file as a scalable sfnt font.
    // The bytes must outlive the face.
    static std::optional<OutlineFace> open(ByteSpan file);

    OutlineFace(OutlineFace&&) noexcept;
    OutlineFace& operator=(OutlineFace&&) noexcept;
    ~OutlineFace();

    // The glyph's outline in font units; a glyph without one, or one the parser
    // cannot read, gives an empty recorder.
    OutlineRecorder outline(std::uint16_t glyph) const;

private:
    struct Handles;
    explicit OutlineFace(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
};

}  // namespace vorlatine
