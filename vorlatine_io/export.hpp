#pragma once
// Exporting one frame as a PNG image at a whole-number scale, as a stepped job
// that renders and encodes one strip of whole cell rows per step and never
// holds the full-size image.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "vorlatine_core/document.hpp"
#include "vorlatine_core/error_text.hpp"
#include "vorlatine_core/shared.hpp"
#include "vorlatine_io/job_step.hpp"
#include "vorlatine_io/png_stream.hpp"
#include "vorlatine_render/lib.hpp"

namespace vorlatine {

inline constexpr std::uint64_t max_png_pixels = 0x4000000;
// Pixels rendered per step, unless one cell row alone is more.
inline constexpr std::uint64_t max_png_strip_pixels = 0x80000;

struct PngExportError {
    enum Kind { NoSuchFrame, BadScale, TooLarge, Failed, AlreadyFinished };
    Kind kind;
    bool at_scale_one = false;  // TooLarge: even scale 1 is too large
    std::string text = {};      // Failed

    static PngExportError failed(std::string text) { return {Failed, false, std::move(text)}; }

    ErrorText describe() const;
    std::string message() const { return describe().message; }
    std::string debug() const { return describe().debug; }
    bool operator==(const PngExportError&) const = default;
};

// The bytes the encoder wrote so far, behind a mutex. A writer that failed
// while holding it poisons it, and every later write or take fails.
class SharedBuffer {
public:
    std::expected<void, std::string> write(std::span<const std::uint8_t> bytes);
    // Takes the bytes out, leaving the buffer empty.
    std::expected<std::vector<std::uint8_t>, std::string> take();

private:
    std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
    bool poisoned_ = false;
};

struct PngStreamFree {
    void operator()(PngStream* stream) const { png_stream_free(stream); }
};

struct PngExportJob {
    std::unique_ptr<PngStream, PngStreamFree> encoder;  // none once finished or failed
    Shared<Document> document;
    std::shared_ptr<SharedBuffer> output;
    std::size_t frame = 0;
    std::uint32_t steps_done = 0;
    std::uint32_t steps_total = 0;  // strips + 1 for closing the stream
    std::uint32_t scale = 1;
    std::uint32_t rows_per_strip = 1;
    std::uint32_t next_row = 0;  // first cell row of the next strip

    // Checks frame, scale and size before anything is allocated, then writes
    // the signature and IHDR.
    static std::expected<PngExportJob, PngExportError> create(Shared<Document> document, std::size_t frame,
                                                              std::uint32_t scale);

    // Working with the pixels rendered (times 1.5) per strip; Done with the
    // file's bytes; any failure finishes the job.
    JobStep<std::vector<std::uint8_t>, PngExportError> step();

private:
    JobStep<std::vector<std::uint8_t>, PngExportError> fail(PngExportError error);
};

}  // namespace vorlatine
