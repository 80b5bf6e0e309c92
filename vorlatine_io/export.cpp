/*
 * Renders a document frame strip by strip and feeds the pixels to a streaming PNG encoder.
 * PngExportJob::create checks the request, sizes the strips and starts the encoder, which writes
 * through write_to_buffer into the job's SharedBuffer. Each step then draws and encodes one strip,
 * and a last step closes the stream and takes the bytes out. The encoder pointer doubles as the
 * state: once it is null, the job is over and further steps fail.
 */
#include "vorlatine_io/export.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

namespace {

constexpr const char* poisoned_text = "PNG buffer poisoned";

// A null result means success. The failure text is a static literal and not the string inside the
// expected value, which is gone when this function returns.
const char* write_to_buffer(void* state, const std::uint8_t* bytes, std::size_t size) noexcept {
    return static_cast<SharedBuffer*>(state)->write({bytes, size}) ? nullptr : poisoned_text;
}

}  // namespace

ErrorText PngExportError::describe() const {
    switch (kind) {
        case NoSuchFrame:
            return {"no such frame", "NoSuchFrame"};
        case BadScale:
            return {fmt::format("scale must be 1 to {}", max_render_scale), "BadScale"};
        case TooLarge:
            return {at_scale_one ? "the image would be too large even at scale 1; use a smaller canvas or font"
                                 : "the image would be too large; lower the scale",
                    fmt::format("TooLarge {{ at_scale_one: {} }}", at_scale_one)};
        case Failed:
            return {fmt::format("PNG encoding failed: {}", text), fmt::format("Failed(\"{}\")", text)};
        case AlreadyFinished:
            return {"the export already finished", "AlreadyFinished"};
    }
    return {};
}

std::expected<void, std::string> SharedBuffer::write(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::unexpected(poisoned_text);
    // Growing the vector can throw. The exception must stop here, because write_to_buffer is
    // noexcept and would end the program.
    try {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    } catch (...) {
        poisoned_ = true;
        return std::unexpected(poisoned_text);
    }
    return {};
}

std::expected<std::vector<std::uint8_t>, std::string> SharedBuffer::take() {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::unexpected(poisoned_text);
    return std::exchange(bytes_, {});
}

std::expected<PngExportJob, PngExportError> PngExportJob::create(Shared<Document> document, std::size_t frame,
                                                                 std::uint32_t scale) {
    using E = PngExportError;
    if (frame >= document->frames.size()) return std::unexpected(E{E::NoSuchFrame});
    if (scale < 1 || scale > max_render_scale) return std::unexpected(E{E::BadScale});
    const CellGeometry geo = cell_geometry(*document->font, document->cell_shape);
    const std::uint64_t pixels_at_one =
        std::uint64_t{document->width} * geo.width * (std::uint64_t{document->height} * geo.height);
    if (pixels_at_one * scale * scale > max_png_pixels)
        return std::unexpected(E{E::TooLarge, pixels_at_one > max_png_pixels});

    const std::uint32_t width = document->width * geo.width * scale;
    const std::uint32_t height = document->height * geo.height * scale;
    // For 80×25 cells of 8×8 pixels at scale 4 the image is 2560 pixels wide and one cell row has
    // 2560 * 32 = 81920 pixels. 524288 / 81920 rounds down to 6 rows per strip. A cell row above
    // the limit still gets a strip of its own, since a strip is never less than one row.
    const std::uint64_t cell_row_pixels = std::uint64_t{width} * geo.height * scale;
    const std::uint32_t rows_per_strip = cell_row_pixels <= max_png_strip_pixels
                                             ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                   document->height, max_png_strip_pixels / cell_row_pixels))
                                             : 1;

    PngExportJob job;
    // The encoder keeps the raw pointer passed below. The shared allocation keeps that address
    // fixed when the job itself is moved.
    job.output = std::make_shared<SharedBuffer>();
    PngStreamError error;
    job.encoder.reset(png_stream_start(width, height, write_to_buffer, job.output.get(), error));
    if (!job.encoder) return std::unexpected(E::failed(error.text));
    job.document = std::move(document);
    job.frame = frame;
    job.scale = scale;
    job.rows_per_strip = rows_per_strip;
    // Rounds up and adds the closing step: 25 rows at 6 per strip make (25 + 5) / 6 = 5 strips, so
    // 6 steps. The document parameter was moved from above, hence job.document.
    job.steps_total = (job.document->height + rows_per_strip - 1) / rows_per_strip + 1;
    return job;
}

JobStep<std::vector<std::uint8_t>, PngExportError> PngExportJob::fail(PngExportError error) {
    // Marks the job as finished. The error was built before this call, so any text read from the
    // encoder is already copied.
    encoder.reset();
    return JobStep<std::vector<std::uint8_t>, PngExportError>::failed(std::move(error));
}

JobStep<std::vector<std::uint8_t>, PngExportError> PngExportJob::step() {
    using Step = JobStep<std::vector<std::uint8_t>, PngExportError>;
    if (!encoder) return Step::failed(PngExportError{PngExportError::AlreadyFinished});
    const Document& doc = *document;
    if (next_row == doc.height) {
        if (!png_stream_finish(encoder.get())) return fail(PngExportError::failed(png_stream_error(encoder.get())));
        // The encoder is dropped before the bytes are taken, so a failing take also leaves the job
        // finished.
        encoder.reset();
        auto bytes = output->take();
        if (!bytes) return Step::failed(PngExportError::failed(bytes.error()));
        ++steps_done;
        return Step::done(std::move(*bytes));
    }
    // The last strip may be shorter: with 25 rows and 6 per strip it has one row.
    const CellRect strip{0, next_row, doc.width, std::min(doc.height - next_row, rows_per_strip)};
    auto image = render_region(doc, frame, strip, doc.cell_shape, scale);
    if (!image)
        return fail(PngExportError::failed(fmt::format("the frame cannot be drawn: {}", image.error().message())));
    if (!png_stream_write_rows(encoder.get(), image->rgba.data(), image->height))
        return fail(PngExportError::failed(png_stream_error(encoder.get())));
    next_row += strip.height;
    ++steps_done;
    const std::uint64_t pixels = std::uint64_t{image->width} * image->height;
    // Work is counted as one and a half times the pixels: 491520 pixels report 737280.
    return Step::working(pixels + pixels / 2);
}

}  // namespace vorlatine
