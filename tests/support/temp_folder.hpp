/*
 * Gives a test a folder of its own that lives as long as the TempFolder object, with helpers to
 * write, read and list files there.
 */
#pragma once
// A fresh folder per test, removed afterwards, and small file helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlatine::testing {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlatine-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code keeps the destructor from throwing when something cannot
        // be removed.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still names it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The span only views the text, which must outlive it.
inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Earlier content is replaced, and the temporary stream closes at the end of the statement, so the
// file can be read at once.
inline void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Every entry name of a folder, sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The directory iterator promises no order, so comparisons need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vorlatine::testing
