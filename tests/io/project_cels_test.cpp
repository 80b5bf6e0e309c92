#include "vorlatine_io/project_cels.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/project_fixture.hpp"
#include "vorlatine_io/text.hpp"

namespace vorlatine {
namespace {

// A number of one to ten digits, each length as likely.
std::uint32_t number_of_any_length(std::mt19937& random) {
    const std::uint32_t digits = random() % 10 + 1;
    std::uint64_t lowest = 1;
    for (std::uint32_t d = 1; d < digits; ++d) lowest *= 10;
    const std::uint64_t highest = std::min<std::uint64_t>(lowest * 10 - 1, 0xFFFF'FFFEu);
    return static_cast<std::uint32_t>(lowest + random() % (highest - lowest + 1));
}

// Cells of every kind (empty, a glyph, a background, both) in no order, with numbers of every length.
Document mixed_cells_document() {
    Document doc = testing::sample_document(37, 5, 2, 2);
    std::mt19937 random(7);
    for (Grid& cel : doc.cels) {
        for (std::uint32_t y = 0; y < cel.height; ++y) {
            for (std::uint32_t x = 0; x < cel.width; ++x) {
                Cell cell;
                if (random() % 2 == 0)
                    cell.glyph = CellGlyph{number_of_any_length(random), number_of_any_length(random)};
                if (random() % 2 == 0) cell.background = number_of_any_length(random);
                cel.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), cell);
            }
        }
    }
    return doc;
}

// Room for the cel sections of any document of those cels: the longest cel line and the longest token in every cell.
std::size_t room_for_any_cels(const Document& doc) {
    std::size_t room = 0;
    for (const Grid& cel : doc.cels)
        room += 64 + std::size_t{cel.height} * (3 + cel.width * (max_cell_token_bytes + 1));
    return room;
}

// The text is written into memory of the counted length: a count short of the text would write past it.
TEST(ProjectCels, TheCountedLengthIsTheLengthWritten) {
    const std::vector<Document> documents = {
        testing::format_document(CellShape::Native),
        mixed_cells_document(),
        // Cel lines of layers and frames of two digits.
        testing::sample_document(3, 2, 11, 12),
        testing::large_document(64, 48, 2, 2),
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::size_t length = cels_text_length(documents[i]);
        std::string text(room_for_any_cels(documents[i]), '\0');
        const char* end = put_cels(text.data(), documents[i]);
        EXPECT_EQ(static_cast<std::size_t>(end - text.data()), length) << "document " << i;
    }
}

}  // namespace
}  // namespace vorlatine
