#include "vorlatine_io/gif_export/lzw.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

// One image of `indices`, `width` pixels a row, through the encoder and back through giflib.
std::vector<std::uint8_t> round_trip(const std::vector<std::uint8_t>& indices, std::uint16_t width, std::size_t colors,
                                     std::size_t pieces) {
    const std::uint16_t height = static_cast<std::uint16_t>(indices.size() / width);
    std::vector<std::uint8_t> table(colors * 3, 7);
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, table, false);
    GifImage image;
    image.width = width;
    image.height = height;
    image.min_code_size = lzw_min_code_size(colors);
    LzwEncoder lzw(image.min_code_size);
    // Pushed in pieces, as the export pushes scaled rows.
    const std::size_t piece = std::max<std::size_t>(1, indices.size() / pieces);
    for (std::size_t at = 0; at < indices.size(); at += piece)
        lzw.push(std::span(indices).subspan(at, std::min(piece, indices.size() - at)));
    image.data = lzw.finish();
    EXPECT_TRUE(encoder->write_image(image, 10));
    auto gif = slurp_gif(*encoder->finish());
    if (!gif || gif->images.size() != 1) return {};
    return gif->images[0].indices;
}

TEST(LzwEncoder, GiflibDecodesEveryLengthAroundCodeWidthChanges) {
    std::mt19937 random(7);
    for (std::size_t colors : {2, 4, 16, 256}) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(colors) - 1);
        for (std::size_t length = 1; length <= 700; ++length) {
            std::vector<std::uint8_t> indices(length);
            for (auto& i : indices) i = static_cast<std::uint8_t>(pick(random));
            ASSERT_EQ(round_trip(indices, static_cast<std::uint16_t>(length), colors, 3), indices)
                << colors << " colours, " << length << " pixels";
        }
    }
}

TEST(LzwEncoder, GiflibDecodesStreamsThatRefillTheTableManyTimes) {
    std::mt19937 random(11);
    struct Case {
        std::size_t colors;
        int spread;       // how many different indices the data uses
        std::size_t run;  // how long each index repeats
    };
    for (const Case c : {Case{256, 255, 1}, Case{256, 3, 1}, Case{4, 3, 5}, Case{2, 1, 40}, Case{256, 255, 300}}) {
        std::uniform_int_distribution<int> pick(0, c.spread);
        std::vector<std::uint8_t> indices;
        while (indices.size() < 400 * 500)
            indices.insert(indices.end(), c.run, static_cast<std::uint8_t>(pick(random)));
        indices.resize(400 * 500);
        EXPECT_EQ(round_trip(indices, 400, c.colors, 97), indices) << c.colors << " " << c.spread << " " << c.run;
    }
}

}  // namespace
}  // namespace vorlatine
