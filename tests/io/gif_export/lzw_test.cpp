#include "vorlatine_io/gif_export/lzw.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <span>
#include <vector>

#include "io/gif_support.hpp"
#include "vorlatine_io/gif_export/writer.hpp"

namespace vorlatine {
namespace {

using namespace testing;  // the GIF test helpers

// One image of that compressed data, `width` pixels a row, read back by giflib.
std::vector<std::uint8_t> giflib_decode(std::vector<std::uint8_t> data, std::uint8_t min_code_size, std::uint16_t width,
                                        std::uint16_t height, std::size_t colors) {
    std::vector<std::uint8_t> table(colors * 3, 7);
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, table, false);
    GifImage image;
    image.width = width;
    image.height = height;
    image.min_code_size = min_code_size;
    image.data = std::move(data);
    EXPECT_TRUE(encoder->write_image(image, 10));
    auto gif = slurp_gif(*encoder->finish());
    if (!gif || gif->images.size() != 1) return {};
    return gif->images[0].indices;
}

// The preview's decompression of the same data; empty when it fails.
std::vector<std::uint8_t> own_decode(const std::vector<std::uint8_t>& data, std::uint8_t min_code_size,
                                     std::size_t pixels) {
    std::vector<std::uint8_t> out(pixels);
    LzwDecoder decoder;
    if (decoder.decode(data, min_code_size, out) != LzwDecodeResult::Complete) return {};
    return out;
}

// One image of `indices`, `width` pixels a row, through the encoder and back through giflib; the preview's
// decompression must give the same.
std::vector<std::uint8_t> round_trip(const std::vector<std::uint8_t>& indices, std::uint16_t width, std::size_t colors,
                                     std::size_t pieces) {
    const std::uint16_t height = static_cast<std::uint16_t>(indices.size() / width);
    const std::uint8_t min_code_size = lzw_min_code_size(colors);
    LzwEncoder lzw(min_code_size);
    // Pushed in pieces, as the export pushes scaled rows.
    const std::size_t piece = std::max<std::size_t>(1, indices.size() / pieces);
    for (std::size_t at = 0; at < indices.size(); at += piece)
        lzw.push(std::span(indices).subspan(at, std::min(piece, indices.size() - at)));
    const std::vector<std::uint8_t> data = lzw.finish();
    std::vector<std::uint8_t> read = giflib_decode(data, min_code_size, width, height, colors);
    EXPECT_EQ(own_decode(data, min_code_size, indices.size()), read) << "the preview reads otherwise than giflib";
    return read;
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

// Codes written one by one, as a stream that the program's encoder never makes.
struct CodeWriter {
    explicit CodeWriter(std::uint32_t width) : bits(width) {}

    std::uint32_t bits;
    std::vector<std::uint8_t> out;
    std::uint64_t buffer = 0;
    std::uint32_t count = 0;

    void put(std::uint32_t code) {
        buffer |= std::uint64_t{code} << count;
        for (count += bits; count >= 8; count -= 8, buffer >>= 8) out.push_back(static_cast<std::uint8_t>(buffer));
    }
    std::vector<std::uint8_t> finish() {
        if (count > 0) out.push_back(static_cast<std::uint8_t>(buffer));
        return out;
    }
};

enum class Clearing {
    Never,     // once 4,096 codes are taken the table stays full and the codes 12 bits wide, which every reader must
               // follow
    WhenFull,  // a clear code as soon as the table is full, as most encoders do
};

// A plain LZW encoder, the measure of the program's.
std::vector<std::uint8_t> plain_lzw(const std::vector<std::uint8_t>& indices, std::uint8_t min_code_size,
                                    Clearing clearing) {
    const std::uint32_t clear = 1u << min_code_size;
    CodeWriter writer(min_code_size + 1u);
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::uint32_t> table;
    std::uint32_t next = clear + 2;
    auto put = [&](std::uint32_t code) {
        writer.put(code);
        if (next >= (1u << writer.bits) && writer.bits < 12) ++writer.bits;
    };
    std::uint32_t current = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({current, indices[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        put(current);
        if (next < 4096) {
            table[{current, indices[i]}] = next++;
        } else if (clearing == Clearing::WhenFull) {
            put(clear);
            table.clear();
            next = clear + 2;
            writer.bits = min_code_size + 1u;
        }
        current = indices[i];
    }
    put(current);
    put(clear + 1);
    return writer.finish();
}

// Random indices below `colors`, from `first` on.
std::vector<std::uint8_t> random_indices(std::mt19937& random, std::size_t count, int first, int colors) {
    std::uniform_int_distribution<int> pick(first, first + colors - 1);
    std::vector<std::uint8_t> indices(count);
    for (auto& i : indices) i = static_cast<std::uint8_t>(pick(random));
    return indices;
}

// Compressed in pieces through the program's encoder, checking that size() never passes the finished length.
std::vector<std::uint8_t> encode_in_pieces(const std::vector<std::uint8_t>& indices, std::uint8_t min_code_size) {
    LzwEncoder lzw(min_code_size);
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; at < indices.size(); at += 1000) {
        lzw.push(std::span(indices).subspan(at, std::min<std::size_t>(1000, indices.size() - at)));
        sizes.push_back(lzw.size());
    }
    std::vector<std::uint8_t> data = lzw.finish();
    EXPECT_TRUE(std::ranges::is_sorted(sizes)) << "size() went down";
    EXPECT_LE(sizes.back(), data.size()) << "size() passed the finished length";
    return data;
}

TEST(LzwEncoder, KeepsAFullTableWhileThePictureGoesOnAlike) {
    // One random stretch that fills the table, then the same again and again: the full table knows it.
    std::mt19937 random(3);
    const std::vector<std::uint8_t> stretch = random_indices(random, 20000, 0, 4);
    std::vector<std::uint8_t> indices;
    for (int copy = 0; copy < 10; ++copy) indices.insert(indices.end(), stretch.begin(), stretch.end());
    const std::vector<std::uint8_t> data = encode_in_pieces(indices, 2);
    EXPECT_EQ(giflib_decode(data, 2, 1000, 200, 4), indices);
    EXPECT_EQ(own_decode(data, 2, indices.size()), indices);
    const std::size_t never = plain_lzw(indices, 2, Clearing::Never).size();
    const std::size_t when_full = plain_lzw(indices, 2, Clearing::WhenFull).size();
    EXPECT_LE(data.size(), never + never / 100);
    EXPECT_LT(data.size(), when_full - when_full / 50);
}

TEST(LzwEncoder, ClearsAFullTableOnceThePictureChanges) {
    // Indices 0 to 3 fill the table and repeat, so that it is kept full a while; after them come only 4 to 7,
    // which a table kept full codes one by one.
    std::mt19937 random(4);
    const std::vector<std::uint8_t> stretch = random_indices(random, 30000, 0, 4);
    std::vector<std::uint8_t> indices;
    for (int copy = 0; copy < 4; ++copy) indices.insert(indices.end(), stretch.begin(), stretch.end());
    const std::vector<std::uint8_t> after = random_indices(random, 160000, 4, 4);
    indices.insert(indices.end(), after.begin(), after.end());
    const std::vector<std::uint8_t> data = encode_in_pieces(indices, 3);
    EXPECT_EQ(giflib_decode(data, 3, 1000, 280, 8), indices);
    EXPECT_EQ(own_decode(data, 3, indices.size()), indices);
    const std::size_t never = plain_lzw(indices, 3, Clearing::Never).size();
    const std::size_t when_full = plain_lzw(indices, 3, Clearing::WhenFull).size();
    EXPECT_LT(data.size(), never / 2);
    EXPECT_LE(data.size(), when_full + when_full / 100);
}

TEST(LzwDecoder, ReadsAFullTableAndItsTwelveBitCodesAsGiflibDoes) {
    std::mt19937 random(5);
    for (const std::size_t colors : {4, 256}) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(colors) - 1);
        std::vector<std::uint8_t> indices(300 * 200);
        // Runs make codes of the string being defined; the random part fills the table.
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = i % 1000 < 100 ? 1 : static_cast<std::uint8_t>(pick(random));
        const std::uint8_t min_code_size = lzw_min_code_size(colors);
        const std::vector<std::uint8_t> data = plain_lzw(indices, min_code_size, Clearing::Never);
        const std::vector<std::uint8_t> read = giflib_decode(data, min_code_size, 300, 200, colors);
        ASSERT_EQ(read, indices) << colors << " colours: giflib reads otherwise";
        EXPECT_EQ(own_decode(data, min_code_size, indices.size()), read) << colors << " colours";
    }
}

TEST(LzwDecoder, StreamsThatCannotGiveTheImageAreRefusedAndCodesAfterItAreNotRead) {
    // Minimum code size 2: 3-bit codes, clear 4, end 5, the first new entry 6.
    auto stream = [](std::initializer_list<std::uint32_t> codes) {
        CodeWriter writer(3);
        for (const std::uint32_t code : codes) writer.put(code);
        return writer.finish();
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        LzwDecodeResult result;
        std::vector<std::uint8_t> indices;
    };
    const Case cases[] = {
        {"whole", stream({4, 1, 2, 6, 5}), LzwDecodeResult::Complete, {1, 2, 1, 2}},
        {"the string being defined", stream({4, 3, 6, 3}), LzwDecodeResult::Complete, {3, 3, 3, 3}},
        {"garbage after the last index", stream({4, 1, 2, 6, 7, 7, 7}), LzwDecodeResult::Complete, {1, 2, 1, 2}},
        {"the end code too soon", stream({4, 1, 5, 2}), LzwDecodeResult::EndTooSoon, {}},
        {"a code past the table", stream({4, 1, 7, 5}), LzwDecodeResult::Defect, {}},
        {"a new code with no string before it", stream({4, 6, 5}), LzwDecodeResult::Defect, {}},
        {"the data ends first", stream({4, 1}), LzwDecodeResult::Defect, {}},
        {"no data", {}, LzwDecodeResult::Defect, {}},
    };
    LzwDecoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out(4, 0);
        EXPECT_EQ(decoder.decode(c.data, 2, out), c.result);
        if (c.result == LzwDecodeResult::Complete) {
            EXPECT_EQ(out, c.indices);
        }
    }
    std::vector<std::uint8_t> out(1);
    EXPECT_EQ(decoder.decode(stream({4, 1, 5}), 9, out), LzwDecodeResult::Defect) << "a code size past 8";
}

}  // namespace
}  // namespace vorlatine
