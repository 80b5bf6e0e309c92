/*
 * Works out the per-user folder from the environment and creates folders on demand. The
 * preferences, fonts and recovery paths each start from application_folder, which tries its
 * variables in a fixed order and gives nothing when none is usable. Nothing is cached, and working
 * out a path leaves the disk alone; only create_private_folder changes it.
 */
#include "vorlatine_app/files/application_folder.hpp"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

std::optional<std::filesystem::path> env_folder(const char* name, bool must_be_absolute) {
    const char* value = std::getenv(name);
    // A variable that is empty or not valid UTF-8 counts as unset, so the caller falls through to
    // the next one.
    if (!value || !*value || !is_valid_utf8(value)) return std::nullopt;
    std::filesystem::path p(value);
    if (must_be_absolute && !p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace

std::optional<std::filesystem::path> application_folder() {
    if (auto appdata = env_folder("APPDATA", false)) return *appdata / "Vorlatine";
    if (auto xdg = env_folder("XDG_CONFIG_HOME", true)) return *xdg / "Vorlatine";
    if (auto home = env_folder("HOME", false)) return *home / ".config" / "Vorlatine";
    return std::nullopt;
}

std::optional<std::filesystem::path> preferences_path() {
    auto folder = application_folder();
    if (!folder) return std::nullopt;
    return *folder / "preferences.txt";
}

std::optional<std::filesystem::path> fonts_folder() {
    auto folder = application_folder();
    if (!folder) return std::nullopt;
    return *folder / "fonts";
}

std::optional<std::filesystem::path> recovery_folder() {
    auto folder = application_folder();
    if (!folder) return std::nullopt;
    return *folder / "recovery";
}

bool create_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    const auto parent = folder.parent_path();
    // Parents are made first, since create_directory adds a single level. A root is its own parent
    // and a bare relative name has an empty one; both end the recursion.
    if (!parent.empty() && parent != folder && !create_private_folder(parent)) return false;
    // The second look accepts a folder that something else created since the first check.
    if (!std::filesystem::create_directory(folder, ec) && !std::filesystem::is_directory(folder, ec)) return false;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return true;
}

}  // namespace vorlatine
