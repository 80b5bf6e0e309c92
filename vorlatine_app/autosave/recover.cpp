// Earlier runs' backups: which can be offered, recovering one into this run's
// slot, and discarding them.
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <span>

#include "vorlatine_app/autosave/autosave.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/excerpt.hpp"
#include "vorlatine_io/project.hpp"
#include "vorlatine_io/project_watch.hpp"

namespace vorlatine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view backup_extension = "vorlatine";

IoError own_error(std::string_view text) { return IoError{IoError::InvalidInput, {}, std::string(text)}; }

std::string failure(const fs::path& path, std::string_view text) {
    return fmt::format("{}: {}", excerpt(to_utf8_lossy(path.native()), max_quoted_path_bytes), text);
}

// A backup that cannot be read or parsed.
RecoveryFailure unreadable(const fs::path& path, std::string_view text) { return {failure(path, text), true}; }

// Any other failure: the backup, if it is one, stays as good as it was.
RecoveryFailure other_failure(const fs::path& path, std::string_view text) { return {failure(path, text), false}; }

// The file name before its last '.', when the text after it is the backup
// extension; a name whose only '.' is its first character has no extension.
std::expected<std::string, IoError> backup_stem(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") return std::unexpected(own_error(not_an_earlier_backup_text));
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || std::string_view(name).substr(dot + 1) != backup_extension)
        return std::unexpected(own_error(not_an_earlier_backup_text));
    std::string stem = name.substr(0, dot);
    if (!is_valid_utf8(stem)) return std::unexpected(own_error(invalid_backup_name_text));
    return stem;
}

// The whole backup, or the message of why not: the system's error, or a start
// that is no project or a line longer than any a project holds, refused before
// the rest of the file is read as when the file is opened.
std::expected<std::string, std::string> read_backup(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::unexpected(IoError::from_errno(errno).message());
    std::string bytes;
    ProjectFileWatch watch;
    char buffer[64 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
        if (auto checked = watch.check(bytes, false); !checked) {
            std::fclose(file);
            return std::unexpected(checked.error().display());
        }
    }
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) return std::unexpected(IoError::from_errno(error).message());
    if (auto checked = watch.check(bytes, true); !checked) return std::unexpected(checked.error().display());
    return bytes;
}

}  // namespace

std::expected<RecoverySlotLock, IoError> check_backup_path(const Autosave& autosave, const fs::path& path) {
    if (path == autosave.backup_path) return std::unexpected(own_error(not_an_earlier_backup_text));
    if (path.parent_path() != autosave.folder) return std::unexpected(own_error(not_an_earlier_backup_text));
    auto stem = backup_stem(path);
    if (!stem) return std::unexpected(stem.error());
    return lock_recovery_slot(autosave.folder, *stem);
}

std::vector<fs::path> Autosave::earlier_backups() const {
    std::vector<fs::path> kept;
    for (fs::path& path : list_recovery_files(folder)) {
        if (path == backup_path) continue;
        if (check_backup_path(*this, path)) kept.push_back(std::move(path));  // the lock goes at once
    }
    return kept;
}

std::expected<RecoveredBackup, RecoveryFailure> Autosave::recover_backup(const fs::path& path) {
    // Held until the end, so that no other instance recovers the same backup meanwhile.
    auto earlier = check_backup_path(*this, path);
    if (!earlier) return std::unexpected(other_failure(path, earlier.error().message()));
    auto bytes = read_backup(path);
    if (!bytes) return std::unexpected(unreadable(path, bytes.error()));
    auto document = read_project(*bytes);
    if (!document) return std::unexpected(unreadable(path, document.error().display()));
    RecoveredBackup recovered{Session::create(std::move(*document)), std::nullopt};

    invalidate();
    if (auto locked = ensure_slot_lock(); !locked)
        return std::unexpected(other_failure(path, locked.error().message()));
    // The recovered backup becomes this run's backup before the earlier file goes.
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    if (auto written = write_recovery_slot(folder, slot_name, data); !written)
        return std::unexpected(other_failure(path, written.error().message()));
    backed_up = recovered.session.change_counter;

    const std::string stem = path.stem().string();
    auto removed = hooks.remove_earlier(path);
    if (!removed && removed.error().kind != IoError::NotFound) {
        // The work is safe in this run's slot: install it anyway. The earlier
        // file stays and is offered again by a later start.
        recovered.deletion_error = failure(path, removed.error().message());
        return recovered;
    }
    (void)remove_recovery_lock(folder, stem);
    return recovered;
}

std::expected<void, IoError> Autosave::discard_backups(const std::vector<fs::path>& paths) const {
    std::optional<IoError> first;
    auto remember = [&](IoError error) {
        if (error.kind != IoError::NotFound && !first) first = std::move(error);
    };
    for (const fs::path& path : paths) {
        auto lock = check_backup_path(*this, path);
        if (!lock) {
            remember(lock.error());
            continue;
        }
        auto removed = hooks.remove_earlier(path);
        if (!removed && removed.error().kind != IoError::NotFound) {
            remember(removed.error());
            continue;
        }
        // A file already gone still leaves its lock file to clear.
        (void)remove_recovery_lock(folder, path.stem().string());
    }
    if (first) return std::unexpected(std::move(*first));
    return {};
}

}  // namespace vorlatine
