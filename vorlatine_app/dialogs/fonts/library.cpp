// Font files opened in the Fonts window and the user font library. For now a font text is read in full on a
// worker and the library lists the font files of its folder; outline fonts are not opened yet.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "vorlatine_app/dialogs/fonts/window.hpp"
#include "vorlatine_app/files/files.hpp"
#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

std::optional<std::string> FontsWindow::open_font_path(const std::filesystem::path& path, JobSpawner& spawner) {
    if (is_outline_font_path(path)) return std::string("Outline fonts cannot be opened yet.");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fmt::format("{}: could not be opened", display_path(path));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!is_valid_utf8(text)) return fmt::format("{}: not UTF-8 text", display_path(path));
    font_read.reset();
    auto job = spawn_job(FontFileLoad::create(std::make_shared<const std::string>(std::move(text))), spawner);
    if (!job) return job_start_failure_text(JobKind::FontFileRead, job.error());
    font_read.emplace(FontRead{std::move(*job), to_utf8_lossy(path.stem().native())});
    source.reset();
    conversion.reset();
    message.reset();
    return std::nullopt;
}

void FontsWindow::load_library(const std::optional<std::filesystem::path>& folder) {
    library.clear();
    if (!folder) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        if (entry.path().extension() == ".vorlafont" && entry.is_regular_file(error))
            library.push_back({to_utf8_lossy(entry.path().stem().native()), entry.path()});
    }
    std::ranges::stable_sort(library, {}, &LibraryEntry::name);
}

}  // namespace vorlatine
