// The app library's folders depend on each other one way: each includes only the folders below it in the
// documented order (so the includes between them form no loop), only the toolkit and the platform layer see
// Dear ImGui, SDL, OpenGL and GTK, the toolkit and the shell contract include no feature folder, and only the
// top-level files reach into the platform layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlatine {
namespace {

namespace fs = std::filesystem;

// The folders from the top down, as the README's Layout lists them ("top" for the top-level files): a folder
// includes only the folders below it. The platform layer stands aside: it implements the contracts of the
// folders above it, may include any of them but the top-level files, and only the top-level files include it.
constexpr std::array<std::string_view, 14> folder_order = {
    "top",    "window", "editor",   "timeline", "glyph_editor", "animation_tab", "color_column", "dialogs",
    "canvas", "files",  "autosave", "jobs",     "ui",           "shell"};
constexpr std::string_view platform_folder = "platform";

// A folder's place in the order, from 0 at the top; none for a folder the order does not name.
std::optional<std::size_t> folder_rank(std::string_view folder) {
    const auto found = std::ranges::find(folder_order, folder);
    if (found == folder_order.end()) return std::nullopt;
    return static_cast<std::size_t>(found - folder_order.begin());
}

// Whether a file in folder `from` may include one in folder `to`, by the order above.
bool may_include(std::string_view from, std::string_view to) {
    if (from == to) return true;
    if (from == platform_folder) return to != "top" && folder_rank(to).has_value();
    if (to == platform_folder) return from == "top";
    const auto from_rank = folder_rank(from);
    const auto to_rank = folder_rank(to);
    return from_rank && to_rank && *from_rank < *to_rank;
}

// The folder of a path inside vorlatine_app/: its first component, "top" for the files at the top.
std::string folder_of(const fs::path& relative) {
    const auto first = relative.begin();
    return std::next(first) == relative.end() ? std::string("top") : first->string();
}

struct Include {
    std::string from;  // the including file, relative to vorlatine_app/
    int line = 0;
    std::string target;  // what is included: "vorlatine_app/..." or a system header
    bool project = false;
};

struct SourceTree {
    std::vector<Include> includes;
    std::vector<std::string> toolkit_calls;  // "file:line" of each direct Dear ImGui call
};

fs::path app_root() {
    // ctest passes the test folder; a test program run by hand uses the one it was built from.
    const char* data = std::getenv("VORLATINE_TEST_DATA");
    const fs::path tests = data != nullptr ? fs::path(data) : fs::path(VORLATINE_TEST_SOURCE_DIR);
    return tests.parent_path() / "vorlatine_app";
}

// The header a line includes and whether it is in quotes; none for any other line.
std::optional<std::pair<std::string, bool>> included_header(std::string_view line) {
    const auto skip_blanks = [&] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skip_blanks();
    if (!line.starts_with('#')) return std::nullopt;
    line.remove_prefix(1);
    skip_blanks();
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(std::string_view("include").size());
    skip_blanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const bool quoted = line.front() == '"';
    line.remove_prefix(1);
    const std::size_t end = line.find(quoted ? '"' : '>');
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    return std::pair(std::string(line.substr(0, end)), quoted);
}

SourceTree read_tree(const fs::path& root) {
    SourceTree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp")) continue;
        const std::string relative = fs::relative(path, root).generic_string();
        std::ifstream in(path);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            if (const auto header = included_header(text)) {
                const auto& [target, quoted] = *header;
                tree.includes.push_back({relative, line, target, quoted && target.starts_with("vorlatine_app/")});
            }
            if (text.find("ImGui::") != std::string::npos)
                tree.toolkit_calls.push_back(relative + ":" + std::to_string(line));
        }
    }
    return tree;
}

std::string include_folder(const Include& include) {
    return folder_of(fs::path(include.target.substr(std::string("vorlatine_app/").size())));
}

std::string where(const Include& include) {
    return include.from + ":" + std::to_string(include.line) + " includes " + include.target;
}

bool low_level(const std::string& folder) { return folder == "ui" || folder == "platform"; }

// Dear ImGui (and its backends), SDL, OpenGL, GTK and GDK.
bool toolkit_header(const std::string& header) {
    const std::string_view name = header;
    const bool top_level = name.find('/') == std::string_view::npos;
    return (name.starts_with("imgui") && top_level) || name.starts_with("backends/imgui") ||
           name.starts_with("SDL2/") || name.starts_with("SDL/") || (name.starts_with("SDL") && top_level) ||
           name.starts_with("GL/") || name.starts_with("gtk/") || name.starts_with("gdk/");
}

// A loop in the folder graph as the folders along it, the first one again at the end; empty when there is none.
std::vector<std::string> folder_loop(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> state;  // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> found;
    const auto visit = [&](const auto& self, const std::string& folder) -> void {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto out = edges.find(folder); out != edges.end()) {
            for (const std::string& next : out->second) {
                if (!found.empty()) break;
                if (state[next] == 1) {
                    found.assign(std::find(path.begin(), path.end(), next), path.end());
                    found.push_back(next);
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    for (const auto& [folder, targets] : edges) {
        if (found.empty() && state[folder] == 0) visit(visit, folder);
    }
    return found;
}

class Layering : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tree_ = new SourceTree(read_tree(app_root())); }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    static const SourceTree& tree() { return *tree_; }

private:
    static inline SourceTree* tree_ = nullptr;
};

TEST_F(Layering, TheTreeIsRead) {
    // The check sees the library: its top-level files and the folders it is made of.
    std::set<std::string> folders;
    for (const Include& include : tree().includes) folders.insert(folder_of(fs::path(include.from)));
    for (const char* folder : {"top", "window", "editor", "dialogs", "canvas", "files", "ui", "shell", "platform"}) {
        EXPECT_TRUE(folders.contains(folder)) << folder;
    }
}

TEST_F(Layering, TheIncludesBetweenFoldersFormNoLoop) {
    std::map<std::string, std::set<std::string>> edges;
    std::map<std::pair<std::string, std::string>, std::string> example;
    for (const Include& include : tree().includes) {
        if (!include.project) continue;
        const std::string from = folder_of(fs::path(include.from));
        const std::string to = include_folder(include);
        if (from == to) continue;
        edges[from].insert(to);
        example.try_emplace({from, to}, where(include));
    }
    const std::vector<std::string> loop = folder_loop(edges);
    std::string told;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) told += "\n  " + example.at({loop[i], loop[i + 1]});
    EXPECT_TRUE(loop.empty()) << "the folders include each other in a loop:" << told;
}

TEST_F(Layering, EachFolderIncludesOnlyTheFoldersBelowItInTheOrder) {
    for (const Include& include : tree().includes) {
        const std::string from = folder_of(fs::path(include.from));
        EXPECT_TRUE(from == platform_folder || folder_rank(from)) << include.from << " is in a folder the order lacks";
        if (!include.project) continue;
        EXPECT_TRUE(may_include(from, include_folder(include))) << where(include);
    }
}

TEST_F(Layering, OnlyTheToolkitAndThePlatformLayerSeeTheToolkitAndSystemLibraries) {
    for (const Include& include : tree().includes) {
        if (include.project || low_level(folder_of(fs::path(include.from)))) continue;
        EXPECT_FALSE(toolkit_header(include.target)) << where(include);
    }
    for (const std::string& call : tree().toolkit_calls) {
        const std::string file = call.substr(0, call.find(':'));
        EXPECT_TRUE(low_level(folder_of(fs::path(file)))) << call << " calls Dear ImGui";
    }
}

TEST_F(Layering, TheToolkitAndTheShellIncludeNoFeatureFolder) {
    // The toolkit builds on the shell contract; the shell contract includes nothing else of the app.
    const std::map<std::string, std::set<std::string>> allowed{{"ui", {"ui", "shell"}}, {"shell", {"shell"}}};
    for (const Include& include : tree().includes) {
        if (!include.project) continue;
        const auto rule = allowed.find(folder_of(fs::path(include.from)));
        if (rule == allowed.end()) continue;
        EXPECT_TRUE(rule->second.contains(include_folder(include))) << where(include);
    }
}

TEST_F(Layering, OnlyTheTopLevelFilesIncludeThePlatformLayer) {
    for (const Include& include : tree().includes) {
        if (!include.project || include_folder(include) != "platform") continue;
        const std::string from = folder_of(fs::path(include.from));
        EXPECT_TRUE(from == "top" || from == "platform") << where(include);
    }
}

}  // namespace
}  // namespace vorlatine
