/*
 * Draws a few glyph cells into small documents and compares the text that export_text makes of one
 * frame. Each test starts from text_document, whose font holds glyphs with a plain, a refused and
 * a missing character. The result carries the text together with a count of glyphs that had no
 * usable character; a frame index outside the document gives no result at all.
 */
#include <gtest/gtest.h>

#include "vorlatine_io/export_text.hpp"

namespace vorlatine {
namespace {

// Glyph ids: 1 'A', 2 'B', 3 ' ', 4 'é', 5 tab (refused as a character),
// 6 without character; 9 is not in the font.
Document text_document(std::uint32_t width, std::uint32_t height) {
    Shared<Font> font = Font::create(1, 1).value();
    (void)Font::insert_glyph(font, 1, U'A', {1});
    (void)Font::insert_glyph(font, 2, U'B', {1});
    (void)Font::insert_glyph(font, 3, U' ', {0});
    (void)Font::insert_glyph(font, 4, U'\u00e9', {1});
    // Writes the glyph straight into the font, past insert_glyph, so that a character the export
    // refuses is really present. The id_map entry holds an index into glyphs, so it must follow
    // the push: size() - 1 is then the new glyph.
    font.make_mut().glyphs.push_back(Glyph{5, U'\t', Shared<Bitmap>(Bitmap{1})});
    font.make_mut().id_map[5] = font->glyphs.size() - 1;
    (void)Font::insert_glyph(font, 6, std::nullopt, {1});
    return Document::create(width, height, font).value();
}

void put(Document& doc, std::int32_t x, std::int32_t y, GlyphId id, std::size_t layer = 0) {
    doc.cel_mut(layer, 0)->set(x, y, Cell{CellGlyph{id, 0}, std::nullopt});
}

TEST(ExportText, RowsLoseTrailingSpacesAndTheEmptyRowsAtTheEnd) {
    Document doc = text_document(3, 2);
    put(doc, 0, 0, 1);
    put(doc, 2, 0, 2);
    const TextExport out = export_text(doc, 0).value();
    EXPECT_EQ(out.text, "A B\n");
    EXPECT_EQ(out.unmapped, 0u);
}

TEST(ExportText, EmptyRowsBetweenOthersStay) {
    Document doc = text_document(4, 5);
    put(doc, 1, 1, 4);
    put(doc, 0, 3, 1);
    put(doc, 1, 3, 3);  // a space glyph is trimmed like an empty cell
    put(doc, 2, 3, 3);
    // Row 0 is empty but stays as a newline because text follows, row 1 keeps its leading space,
    // and row 4 is the empty end and is dropped.
    EXPECT_EQ(export_text(doc, 0)->text, "\n \xc3\xa9\n\nA\n");
}

TEST(ExportText, GlyphsWithoutAUsableCharacterBecomeQuestionMarks) {
    Document doc = text_document(4, 1);
    put(doc, 0, 0, 5);
    put(doc, 1, 0, 6);
    put(doc, 2, 0, 9);
    const TextExport out = export_text(doc, 0).value();
    EXPECT_EQ(out.text, "???\n");
    EXPECT_EQ(out.unmapped, 3u);
}

TEST(ExportText, BackgroundsAndHiddenLayersGiveNoText) {
    Document doc = text_document(2, 2);
    doc.cels[0].set(0, 0, Cell{std::nullopt, 3});
    doc.cels[0].set(1, 1, Cell{std::nullopt, 1});
    const TextExport only_backgrounds = export_text(doc, 0).value();
    EXPECT_EQ(only_backgrounds.text, "");
    EXPECT_EQ(only_backgrounds.unmapped, 0u);

    doc.layers.push_back(Layer{"top", false, false});
    doc.cels.push_back(Grid::create(2, 2));
    put(doc, 0, 0, 1, 1);
    EXPECT_EQ(export_text(doc, 0)->text, "");
    doc.layers[1].visible = true;
    EXPECT_EQ(export_text(doc, 0)->text, "A\n");
}

TEST(ExportText, MissingFrameGivesNothing) {
    const Document doc = text_document(2, 2);
    EXPECT_FALSE(export_text(doc, 1));
}

}  // namespace
}  // namespace vorlatine
