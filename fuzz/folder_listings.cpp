// File names are bytes: a folder filled with entries named by the input (files,
// folders, dangling links and FIFOs, any byte but '/' and NUL) is listed as the
// recovery folder and as the user font library. The backups offered are exactly
// the regular files with a slot name; the library lists exactly the regular
// font files, by UTF-8 names in order, with no error. What is expected comes
// from the harness's own reading of the rules, not from the code under test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <utf8proc.h>

#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_app/dialogs/fonts/window.hpp"

namespace {

using namespace vorlatine;
namespace fs = std::filesystem;

enum class Kind { Regular, Folder, Link, Fifo };

struct Entry {
    std::string name;
    Kind kind = Kind::Regular;

    bool regular() const { return kind == Kind::Regular; }
};

// One folder for the whole run, removed at exit, with this run's own backup slot locked in it. It lies in
// memory where the system has such a folder: an input makes and removes a few dozen entries.
struct Folder {
    fs::path path;
    int descriptor = -1;
    std::optional<Autosave> autosave;

    Folder() {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "vorlatine-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0) std::abort();
        autosave.emplace(Autosave::create(path));
        if (autosave->slot_name.empty()) std::abort();
    }
    ~Folder() {
        autosave.reset();
        close(descriptor);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    // What an input made goes, with the lock files the backup listing made beside its backups.
    void clear(const std::vector<Entry>& made) const {
        constexpr std::string_view extension = ".vorlatine";
        for (const Entry& entry : made) {
            unlinkat(descriptor, entry.name.c_str(), entry.kind == Kind::Folder ? AT_REMOVEDIR : 0);
            if (entry.name.ends_with(extension)) {
                const std::string lock = entry.name.substr(0, entry.name.size() - extension.size()) + ".lock";
                if (lock != autosave->slot_name + ".lock") unlinkat(descriptor, lock.c_str(), 0);
            }
        }
    }
};

bool is_slot_name(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Names are separated by '/'; the first byte of each picks its kind and the extension it gets. Eight entries
// put every kind beside every other; more only make both listings longer.
std::vector<Entry> make_entries(int dir, std::string_view input) {
    std::vector<Entry> made;
    while (!input.empty() && made.size() < 8) {
        const std::size_t end = std::min(input.find('/'), input.size());
        std::string_view piece = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        if (piece.empty()) continue;
        const auto how = static_cast<unsigned char>(piece.front());
        piece.remove_prefix(1);
        std::string name;
        for (char c : piece)
            if (c != '\0') name += c;
        constexpr std::string_view extensions[] = {"", ".vorlatine", ".vorlafont", ".VorlaFont"};
        name += extensions[how % 4];
        // Lock files are the program's own: a backup's lock made a folder or a link would only hide the backup.
        if (name.empty() || name == "." || name == ".." || name.size() > 255 || name.ends_with(".lock")) continue;
        if (std::any_of(made.begin(), made.end(), [&](const Entry& e) { return e.name == name; })) continue;
        const auto kind = static_cast<Kind>((how >> 2) % 4);
        int made_it = -1;
        switch (kind) {
            case Kind::Regular:
                made_it = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (made_it >= 0) close(made_it);
                break;
            case Kind::Folder:
                made_it = mkdirat(dir, name.c_str(), 0700);
                break;
            case Kind::Link:
                made_it = symlinkat("missing-target", dir, name.c_str());
                break;
            case Kind::Fifo:
                made_it = mkfifoat(dir, name.c_str(), 0600);
                break;
        }
        // A name taken already (this run's lock file) stays as it was.
        if (made_it >= 0) made.push_back({name, kind});
    }
    return made;
}

void check_backups(const Folder& folder, const std::vector<Entry>& made) {
    std::vector<fs::path> expected;
    for (const Entry& entry : made) {
        constexpr std::string_view extension = ".vorlatine";
        if (!entry.regular() || !entry.name.ends_with(extension)) continue;
        const std::string stem = entry.name.substr(0, entry.name.size() - extension.size());
        if (is_slot_name(stem) && stem != folder.autosave->slot_name) expected.push_back(folder.path / entry.name);
    }
    std::sort(expected.begin(), expected.end());
    if (folder.autosave->earlier_backups() != expected) std::abort();
}

// The name without its extension when that is "vorlafont" in any case of the letters, after a dot that does not
// begin the name; none otherwise.
std::optional<std::string> font_stem(const std::string& name) {
    constexpr std::string_view extension = ".vorlafont";
    if (name.size() <= extension.size()) return std::nullopt;
    const std::string_view tail = std::string_view(name).substr(name.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = tail[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        if (lower != extension[i]) return std::nullopt;
    }
    return name.substr(0, name.size() - extension.size());
}

// The bytes as UTF-8, each byte that begins no well-formed character (as utf8proc reads them) replaced by U+FFFD.
std::string shown_name(const std::string& bytes) {
    std::string shown;
    for (std::size_t at = 0; at < bytes.size();) {
        utf8proc_int32_t character = 0;
        const auto read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data() + at),
                                           static_cast<utf8proc_ssize_t>(bytes.size() - at), &character);
        if (read > 0) {
            shown.append(bytes, at, static_cast<std::size_t>(read));
            at += static_cast<std::size_t>(read);
        } else {
            shown += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return shown;
}

bool name_then_path(const LibraryEntry& a, const LibraryEntry& b) {
    return a.name != b.name ? a.name < b.name : a.path < b.path;
}

void check_library(const Folder& folder, const std::vector<Entry>& made) {
    std::vector<LibraryEntry> expected;
    for (const Entry& entry : made) {
        const auto stem = font_stem(entry.name);
        if (entry.regular() && stem) expected.push_back({shown_name(*stem), folder.path / entry.name});
    }
    std::sort(expected.begin(), expected.end(), name_then_path);
    FontsWindow window;
    window.load_library(folder.path);
    if (window.message) std::abort();
    // Sorted by name in byte order (std::string compares its chars as unsigned); the order among equal names,
    // which different file names can show as, is the listing's own.
    for (std::size_t i = 1; i < window.library.size(); ++i)
        if (window.library[i].name < window.library[i - 1].name) std::abort();
    std::vector<LibraryEntry> listed = window.library;
    std::sort(listed.begin(), listed.end(), name_then_path);
    if (listed != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const std::vector<Entry> made =
        make_entries(folder.descriptor, std::string_view(reinterpret_cast<const char*>(data), size));
    check_backups(folder, made);
    check_library(folder, made);
    folder.clear(made);
    return 0;
}
