/*
 * Checks how a document is built, validated, copied and flattened, along with the helpers that
 * parse colours and compare tags and cels. The validation cases start from one valid set of parts,
 * break it in one or two places and compare the reported error; later tests build the same parts
 * and then write cells. Cels lie in one flat list, frame by frame with the layers of a frame side
 * by side, and much of the test data depends on that order.
 */
#include "vorlatine_core/document.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace vorlatine {
namespace {

Shared<Font> font_with_glyphs(std::initializer_list<GlyphId> ids) {
    auto font = *Font::create(1, 1);
    for (GlyphId id : ids) EXPECT_TRUE(Font::insert_glyph(font, id, std::nullopt, Bitmap{1}));
    return font;
}

Cell glyph(GlyphId id, ColorId color) { return Cell{CellGlyph{id, color}, std::nullopt}; }
Cell background(ColorId color) { return Cell{std::nullopt, color}; }
Cell both(GlyphId id, ColorId color, ColorId bg) { return Cell{CellGlyph{id, color}, bg}; }

TEST(Document, NewDocument) {
    // 0 and 1025 lie just outside the accepted range of 1 to 1024, and a bad side is paired with a
    // good one, so both sides have to be checked.
    for (auto [w, h, ok] : {std::tuple{0u, 5u, false},
                            {5u, 0u, false},
                            {1025u, 5u, false},
                            {5u, 1025u, false},
                            {1u, 1u, true},
                            {1024u, 1024u, true}}) {
        auto doc = Document::create(w, h, font_with_glyphs({}));
        EXPECT_EQ(doc.has_value(), ok) << w << "x" << h;
        if (!doc) {
            EXPECT_EQ(doc.error().kind, DocumentError::BadCanvasSize);
        }
    }
    auto doc = *Document::create(80, 25, font_with_glyphs({}));
    ASSERT_EQ(doc.palette.size(), 64u);
    EXPECT_EQ(doc.palette[0], (Rgb{0x2e, 0x22, 0x2f}));
    EXPECT_EQ(doc.palette[9], (Rgb{0xff, 0xff, 0xff}));
    EXPECT_EQ(doc.palette[63], (Rgb{0xfd, 0xcb, 0xb0}));
    ASSERT_EQ(doc.layers.size(), 1u);
    EXPECT_EQ(doc.layers[0], (Layer{"Layer 1", true, false}));
    ASSERT_EQ(doc.frames.size(), 1u);
    EXPECT_EQ(doc.frames[0].duration_ms, 100u);
    EXPECT_TRUE(doc.tags.empty());
    EXPECT_EQ(doc.cell_shape, CellShape::Native);
    ASSERT_EQ(doc.cels.size(), 1u);
    EXPECT_EQ(doc.cels[0].width, 80u);
    EXPECT_EQ(doc.cels[0].height, 25u);
    EXPECT_TRUE(doc.validate());
}

// Two layers, two frames, 2 x 1 canvas, glyph 1 in the font.
struct Parts {
    std::uint32_t width = 2, height = 1;
    Palette palette = default_palette();
    Shared<Font> font = font_with_glyphs({1});
    std::vector<Layer> layers{{"a"}, {"b"}};
    std::vector<Frame> frames{{100}, {100}};
    std::vector<Tag> tags;
    // The index is frame * layer count + layer: cels[0] and cels[1] are the two layers of frame 0,
    // cels[2] and cels[3] those of frame 1.
    std::vector<Grid> cels{Grid::create(2, 1), Grid::create(2, 1), Grid::create(2, 1), Grid::create(2, 1)};

    // Being const, it leaves the parts as they were, so a test can give the same values to both
    // builders in turn.
    std::expected<Document, DocumentError> build() const {
        return Document::from_parts(width, height, CellShape::Square, palette, font, layers, frames, tags, cels);
    }
    std::expected<Document, DocumentError> build_with_checked_cells() const {
        return Document::from_parts_with_checked_cells(width, height, CellShape::Square, palette, font, layers, frames,
                                                       tags, cels);
    }
};

TEST(Document, ValidationReportsTheFirstProblemInOrder) {
    struct Case {
        const char* name;
        std::function<void(Parts&)> change;
        DocumentError expected;
    };
    // The default palette has 64 colours, 0 to 63, so 64 is the first index refused; 70 and 80 are
    // both out of range, which shows that the glyph colour is looked at first. The number in an
    // expected error is the offending glyph, colour or tag index.
    const Case cases[] = {
        {"canvas before layers",
         [](Parts& p) {
             p.width = 0;
             p.layers.clear();
         },
         {DocumentError::BadCanvasSize}},
        {"no layer",
         [](Parts& p) {
             p.layers.clear();
             p.frames.clear();
         },
         {DocumentError::NoLayer}},
        {"no frame", [](Parts& p) { p.frames.clear(); }, {DocumentError::NoFrame}},
        {"cel count", [](Parts& p) { p.cels.pop_back(); }, {DocumentError::CelCount}},
        {"cel size before a later unknown glyph",
         [](Parts& p) {
             // The first cel is 3 wide on a 2-wide canvas and the third holds glyph 9, which the
             // font lacks. The fault in the earlier cel is the one expected.
             p.cels[0] = Grid::create(3, 1);
             p.cels[2].set(0, 0, glyph(9, 0));
         },
         {DocumentError::CelSize}},
        {"unknown glyph", [](Parts& p) { p.cels[3].set(1, 0, glyph(9, 0)); }, {DocumentError::UnknownGlyph, 9}},
        {"glyph colour before background",
         [](Parts& p) { p.cels[1].set(0, 0, both(1, 70, 80)); },
         {DocumentError::UnknownColor, 70}},
        {"background colour", [](Parts& p) { p.cels[1].set(0, 0, both(1, 3, 64)); }, {DocumentError::UnknownColor, 64}},
        {"tag past the frames after cels pass",
         [](Parts& p) {
             // With two frames, tag 1 is wrong because it runs backwards from 1 to 0, and tag 2
             // because it ends at frame 2. The lower index is reported.
             p.tags = {{"ok", 0, 1}, {"x", 1, 0}, {"y", 0, 2}};
         },
         {DocumentError::BadTag, 1}},
        {"tag to equals frame count",
         [](Parts& p) {
             // Tag ends are inclusive, so with two frames the last valid end is 1. The repeated
             // name "ok" is no error; the tag at index 2 is.
             p.tags = {{"ok", 0, 0}, {"ok", 1, 1}, {"y", 0, 2}};
         },
         {DocumentError::BadTag, 2}},
    };
    for (const auto& c : cases) {
        Parts p;
        c.change(p);
        auto doc = p.build();
        ASSERT_FALSE(doc) << c.name;
        EXPECT_EQ(doc.error(), c.expected) << c.name << ": " << doc.error().debug();
        // Cells vouched for by the caller are not looked at; every other rule holds.
        auto vouched = p.build_with_checked_cells();
        const bool cell_fault =
            c.expected.kind == DocumentError::UnknownGlyph || c.expected.kind == DocumentError::UnknownColor;
        if (cell_fault)
            EXPECT_TRUE(vouched) << c.name;
        else
            EXPECT_EQ(vouched.error(), c.expected) << c.name;
    }
    // Unchanged parts must build, otherwise the failures above would say nothing about the change
    // that was made.
    auto ok = Parts{}.build();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->cell_shape, CellShape::Square);
}

TEST(Document, ValidationFindsAnUnknownGlyphAmongMany) {
    // Enough changes of glyph that the check stops asking the font's map.
    Shared<Font> font = Font::create(1, 1).value();
    for (GlyphId id = 0; id < 300; id += 3) ASSERT_TRUE(Font::insert_glyph(font, id, std::nullopt, {1}));
    Document doc = Document::create(40, 30, font).value();
    // 7 and 100 share no factor, so neighbouring cells differ in glyph and 100 cells in a row use
    // all 100 identifiers: i = 1 gives 21, i = 15 gives 105 % 100 * 3 = 15.
    for (std::int32_t i = 0; i < 40 * 30; ++i) doc.cels[0].set(i % 40, i / 40, glyph(GlyphId(i * 7 % 100 * 3), 0));
    EXPECT_TRUE(doc.validate());
    // 298 is one past the greatest identifier and sits in the bottom right cell, so a check that
    // stops early would miss it.
    doc.cels[0].set(39, 29, glyph(298, 0));
    EXPECT_EQ(doc.validate().error(), (DocumentError{DocumentError::UnknownGlyph, 298}));
}

TEST(Document, ErrorSentences) {
    struct Case {
        DocumentError error;
        const char* message;
        const char* debug;
    };
    for (const auto& c : {
             Case{{DocumentError::BadCanvasSize}, "canvas must be 1 to 1024 cells per side", "BadCanvasSize"},
             Case{{DocumentError::NoLayer}, "a document needs at least one layer", "NoLayer"},
             Case{{DocumentError::NoFrame}, "a document needs at least one frame", "NoFrame"},
             Case{{DocumentError::CelCount}, "expected one cel per layer and frame", "CelCount"},
             Case{{DocumentError::CelSize}, "a cel does not match the canvas size", "CelSize"},
             Case{{DocumentError::UnknownGlyph, 12}, "unknown glyph 12", "UnknownGlyph(GlyphId(12))"},
             Case{{DocumentError::UnknownColor, 70}, "unknown color 70", "UnknownColor(ColorId(70))"},
             Case{{DocumentError::BadTag, 2}, "tag 2 does not fit the frames", "BadTag(2)"},
         }) {
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_EQ(c.error.debug(), c.debug);
    }
}

TEST(Document, CloneSharesCellsAndFontUntilWritten) {
    auto doc = *Parts{}.build();
    doc.cels[0].set(0, 0, glyph(1, 2));
    Document copy = doc.clone();
    EXPECT_TRUE(copy.font.same(doc.font));
    for (std::size_t i = 0; i < doc.cels.size(); ++i) EXPECT_TRUE(copy.cels[i].cells.same(doc.cels[i].cells));
    EXPECT_TRUE(cels_equal(copy.cels, doc.cels));

    // cel_mut(0, 0) is cels[0], whose storage the copy still shares; the write has to give doc its
    // own storage first, or the copy would change too.
    doc.cel_mut(0, 0)->set(1, 0, glyph(1, 5));
    doc.layers[0].name = "renamed";
    EXPECT_TRUE(copy.cel(0, 0)->at(1, 0).is_empty());
    EXPECT_EQ(copy.layers[0].name, "a");
    EXPECT_TRUE(copy.cels[1].cells.same(doc.cels[1].cells));  // only the written cel was copied
    EXPECT_FALSE(cels_equal(copy.cels, doc.cels));
}

TEST(Document, CelLookup) {
    auto doc = *Parts{}.build();
    // Arguments are layer, then frame: layer 0 of frame 1 is 1 * 2 + 0 = cels[2]. A layer or frame
    // outside the document gives a null pointer.
    EXPECT_EQ(doc.cel(1, 1), &doc.cels[3]);
    EXPECT_EQ(doc.cel(0, 1), &doc.cels[2]);
    EXPECT_EQ(doc.cel(2, 0), nullptr);
    EXPECT_EQ(doc.cel(0, 2), nullptr);
}

TEST(Document, Compositing) {
    struct Case {
        const char* name;
        Cell lower, upper;
        bool lower_visible, upper_visible;
        Cell expected;
    };
    const Case cases[] = {
        {"top background hides lower glyph", glyph(1, 3), background(4), true, true, background(4)},
        {"top glyph over lower background", both(1, 5, 6), glyph(1, 7), true, true, both(1, 7, 6)},
        {"hidden top layer", glyph(1, 3), background(4), true, false, glyph(1, 3)},
        {"all hidden", glyph(1, 3), background(4), false, false, Cell{}},
        {"empty top", both(1, 1, 2), Cell{}, true, true, both(1, 1, 2)},
    };
    for (const auto& c : cases) {
        Parts p;
        p.layers[0].visible = c.lower_visible;
        p.layers[1].visible = c.upper_visible;
        auto doc = *p.build();
        // Frame 1 and column 1 are used rather than the zeros, so code that ignored the frame or
        // the column would read an empty cell.
        doc.cel_mut(0, 1)->set(1, 0, c.lower);
        doc.cel_mut(1, 1)->set(1, 0, c.upper);
        EXPECT_EQ(doc.composite_cell(1, 1, 0), c.expected) << c.name;
        auto flat = doc.flatten_region(1, 0, 0, 2, 1);
        ASSERT_TRUE(flat) << c.name;
        EXPECT_EQ(flat->at(1, 0), c.expected) << c.name;
        EXPECT_TRUE(flat->at(0, 0).is_empty());
    }
}

TEST(Document, CompositeSubstitute) {
    Parts p;
    auto doc = *p.build();
    doc.cel_mut(0, 0)->set(0, 0, background(2));
    // The substitute stands in for the named layer's cell during this one query: over layer 0's
    // background, layer 1's glyph gives both parts.
    EXPECT_EQ(doc.composite_cell(0, 0, 0, CellSubstitute{1, glyph(1, 9)}), both(1, 9, 2));
    EXPECT_EQ(doc.composite_cell(0, 0, 0, CellSubstitute{0, glyph(1, 9)}), glyph(1, 9));
    // A hidden layer stays hidden even with a substitute. The result also shows that the earlier
    // substitution in layer 0 was not stored.
    doc.layers[1].visible = false;
    EXPECT_EQ(doc.composite_cell(0, 0, 0, CellSubstitute{1, glyph(1, 9)}), background(2));
}

TEST(Document, OutOfRangeQueriesGiveNone) {
    auto doc = *Parts{}.build();
    EXPECT_FALSE(doc.composite_cell(2, 0, 0));
    EXPECT_FALSE(doc.composite_cell(0, -1, 0));
    EXPECT_FALSE(doc.composite_cell(0, 2, 0));
    EXPECT_FALSE(doc.composite_cell(0, 0, 1));
    EXPECT_FALSE(doc.flatten_region(0, 0, 0, 0, 1));
    EXPECT_FALSE(doc.flatten_region(0, 1, 0, 2, 1));
    EXPECT_FALSE(doc.flatten_region(0, 0, 0, 2, 2));
    EXPECT_FALSE(doc.flatten_region(2, 0, 0, 1, 1));
    // In 32 bits UINT32_MAX + 2 wraps round to 1, which would pass a plain comparison with the
    // width; the region must be refused all the same.
    EXPECT_FALSE(doc.flatten_region(0, UINT32_MAX, 0, 2, 1));
}

TEST(ParseHexColor, AcceptsExactlySixDigits) {
    EXPECT_EQ(parse_hex_color("fFfFfF"), (Rgb{255, 255, 255}));
    EXPECT_EQ(parse_hex_color("2e222f"), (Rgb{0x2e, 0x22, 0x2f}));
    EXPECT_EQ(parse_hex_color("0A0b0C"), (Rgb{10, 11, 12}));
    // Common number parsers accept a sign or leading blanks, so those are tried along with wrong
    // lengths, a letter past f and blanks in the middle.
    for (const char* bad : {"#ffffff", "+fffff", " ffffff", "fffff", "fffffff", "ggffff", "", "ff ff "})
        EXPECT_FALSE(parse_hex_color(bad)) << bad;
}

TEST(Tags, EqualityComparesNamesAndRanges) {
    std::vector<Tag> a{{"walk", 0, 2}};
    EXPECT_TRUE(tags_equal(a, {{"walk", 0, 2}}));
    EXPECT_FALSE(tags_equal(a, {{"Walk", 0, 2}}));
    EXPECT_FALSE(tags_equal(a, {{"walk", 0, 3}}));
    EXPECT_FALSE(tags_equal(a, {{"walk", 1, 2}}));
}

TEST(Cels, EqualityComparesContentsNotJustSharing) {
    std::vector<Grid> a{Grid::create(2, 2)};
    std::vector<Grid> b{Grid::create(2, 2)};
    EXPECT_TRUE(cels_equal(a, b));
    b[0].set(1, 1, glyph(1, 1));
    EXPECT_FALSE(cels_equal(a, b));
    // 4 x 1 has as many empty cells as 2 x 2, so the grid sizes must be compared too.
    std::vector<Grid> c{Grid::create(4, 1)};
    EXPECT_FALSE(cels_equal(a, c));
}

}  // namespace
}  // namespace vorlatine
