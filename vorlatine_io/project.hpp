#pragma once
// The project text format (.vorlatine): its writer, the resumable reader, the
// one-call reader, the stepped load and the tests for project paths.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_io/fontblock.hpp"
#include "vorlatine_io/io_error.hpp"
#include "vorlatine_io/job_step.hpp"
#include "vorlatine_io/text.hpp"

namespace vorlatine {

// The whole document as project text.
std::string write_project(const Document& document);
// The same text in `text`, in place of what it held and in its memory when that is large enough (and not over twice
// the size): a text kept from one write to the next finds its pages in place, where a new one of hundreds of
// megabytes spends most of its time on the system's page faults.
void write_project(const Document& document, std::string& text);

// Takes each piece of a text as it is written; an error stops the writing.
using TextSink = std::function<std::expected<void, IoError>(std::string_view)>;

inline constexpr std::size_t project_piece_bytes = std::size_t{1} << 20;

// The same text through the sink, in pieces written in `buffer` (which the caller may keep for its next write), so
// that a large project's text is never whole in memory. Each piece is at most piece_bytes long (raised to the
// longest line a cel section starts with), but the first when the lines before the cels are longer. The sink's
// first error stops the writing and is returned.
std::expected<void, IoError> write_project_in_pieces(const Document& document, const TextSink& sink,
                                                     std::string& buffer,
                                                     std::size_t piece_bytes = project_piece_bytes);

// Reads a project text in one or more calls, each stopping once the next line
// starts at or past a byte limit.
class ProjectReader {
public:
    ProjectReader();
    ~ProjectReader();
    ProjectReader(ProjectReader&&) noexcept;
    ProjectReader& operator=(ProjectReader&&) noexcept;

    // The document, nullopt when more is left to read (the reader keeps its
    // state and the cursor stands at the next unread line), or the error.
    std::expected<std::optional<Document>, FormatError> read(TextLines& lines, std::uint64_t byte_limit);

    struct Start {};
    struct Glyphs;
    struct Cels;
    struct Finished {};

private:
    std::expected<std::optional<Document>, FormatError> read_state(TextLines& lines, std::uint64_t byte_limit);

    std::variant<Start, std::unique_ptr<Glyphs>, std::unique_ptr<Cels>, Finished> state_;
};

// A whole project text in one call.
std::expected<Document, FormatError> read_project(std::string_view text);

// Whether the first bytes of a file can begin a project, so that a file that
// is none is refused before the rest of it is read. A first line that ends in
// the bytes (or the whole file) is checked as the reader checks it; one that
// goes on past them is refused only for what the bytes already decide: a first
// word that cannot be "vorlatine", or a version that is no number or no known one.
std::expected<void, FormatError> check_project_start(std::string_view start, bool whole_file);

// A project read in steps of 512 KiB of text, or of as many bytes as asked. A text handed over to the load alone
// (no other holder of it) is given back to the system piece by piece as it is read.
class ProjectLoad {
public:
    using Step = JobStep<Document, FormatError>;

    static ProjectLoad create(std::shared_ptr<const std::string> text, std::uint64_t step_bytes = load_step_bytes);
    Step step();

    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 1;

private:
    ProjectLoad(std::shared_ptr<const std::string> text, std::uint64_t step_bytes);
    // Hands the text read so far back to the system, a megabyte or more at a time.
    void discard_read_text();

    std::uint64_t step_bytes_;
    // Set when the load alone holds its text: what it has read is then given back as it goes, so that a large
    // project's text and all its cells are never in memory at once.
    bool discards_read_text_;
    std::uint64_t discarded_ = 0;  // bytes at the text's start no longer held
    TextLines lines_;
    ProjectReader reader_;
};

// The name with every CR and LF replaced by a space, so it fits on one line.
std::string single_line_name(std::string_view name);
// Whether the path's final name has the extension "vorlatine" in any letter case.
bool has_project_extension(const std::filesystem::path& path);
// As has_project_extension, or of the file the path leads to after links.
bool is_project_path(const std::filesystem::path& path);

}  // namespace vorlatine
