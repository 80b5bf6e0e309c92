// Reading whole files: only regular files, never waiting on a FIFO, and at most one byte past a limit.
#include "vorlatine_app/files/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/font_files.hpp"
#include "support/temp_folder.hpp"

namespace vorlatine {
namespace {

TEST(ReadRegularFile, ReadsAtMostOneBytePastTheLimit) {
    testing::TempFolder folder;
    const auto path = folder / "big";
    testing::write_sized_file(path, 1000, "abc");
    // The size read is the smaller of the file's size and limit + 1: limit 10 gives 11 bytes,
    // limit 0 gives 1, and limit 1001 gives just the 1000 there are. A result longer than the
    // limit thus tells a caller that the file is too big.
    const struct {
        std::uint64_t limit;
        std::size_t read;
    } cases[] = {{999, 1000}, {1000, 1000}, {1001, 1000}, {10, 11}, {0, 1}};
    for (const auto& c : cases) {
        auto bytes = read_regular_file(path, c.limit);
        ASSERT_TRUE(bytes) << c.limit;
        EXPECT_EQ(bytes->size(), c.read) << c.limit;
        EXPECT_EQ(bytes->substr(0, 1), "a");
    }
    auto whole = read_whole_file(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 1000u);
    EXPECT_EQ(whole->substr(0, 3), "abc");
}

TEST(ReadRegularFile, AFifoAndADeviceAreNoRegularFilesAndAFolderIsAFolder) {
    testing::TempFolder folder;
    // The project extension shows that the kind of file decides, not its name.
    const auto fifo = folder / "x.vorlatine";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without a writer an ordinary open would wait here for good.
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
        auto bytes = read_whole_file(path);
        ASSERT_FALSE(bytes) << path;
        EXPECT_EQ(bytes.error().message(), "not a regular file") << path;
        // A limit does not make them readable either, although 16 bytes of /dev/zero would be
        // quick to get.
        EXPECT_FALSE(read_regular_file(path, 16)) << path;
    }
    auto folder_read = read_whole_file(folder.path());
    ASSERT_FALSE(folder_read);
    // Compared with the library's own text, so the test does not depend on its wording.
    EXPECT_EQ(folder_read.error().message(), std::make_error_code(std::errc::is_a_directory).message());
}

TEST(ReadRegularFile, AMissingFileGivesTheSystemsText) {
    testing::TempFolder folder;
    auto bytes = read_whole_file(folder / "gone");
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind, IoError::NotFound);
    EXPECT_EQ(bytes.error().message(), "No such file or directory");
}

TEST(ReadRegularFile, AnEmptyFileIsEmpty) {
    testing::TempFolder folder;
    testing::write_file(folder / "empty", "");
    auto bytes = read_whole_file(folder / "empty");
    // This asks whether the read succeeded; zero bytes are a valid result, not an error.
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
}

}  // namespace
}  // namespace vorlatine
