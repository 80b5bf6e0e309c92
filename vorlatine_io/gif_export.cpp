/*
 * Turns a document's frames into GIF bytes in two passes over the same frames, driven by repeated
 * calls to step(). The first pass renders each frame to gather colours and transparency, then
 * starts the encoder; the second renders them again, merges equal neighbours and writes images,
 * and a last step closes the file. The phase variant carries the state from pass to pass and
 * selects the work of a step. Frames are rendered at scale 1, and the scale is handed on only when
 * an image is written.
 */
#include "vorlatine_io/gif_export.hpp"

#include <limits>

#include "vorlatine_render/lib.hpp"

namespace vorlatine {

namespace {

using GifStep = JobStep<GifExportOutput, GifExportError>;

GifStep could_not_render() { return GifStep::failed(GifExportError::other("could not render frame")); }

std::uint64_t pixel_count(const RenderedImage& image) { return std::uint64_t{image.width} * image.height; }

}  // namespace

std::expected<GifExportJob, GifExportError> GifExportJob::create(Shared<Document> document, std::uint32_t scale,
                                                                 bool looping) {
    if (scale < 1 || scale > max_render_scale) return std::unexpected(GifExportError{GifExportError::BadScale});
    const CellGeometry cell = cell_geometry(*document->font, document->cell_shape);
    const std::uint64_t width = std::uint64_t{scale} * document->width * cell.width;
    const std::uint64_t height = std::uint64_t{scale} * document->height * cell.height;
    // The sides are tested first, so the product stays below 2^32, and passing sides fit the
    // 16-bit casts below.
    if (width > max_gif_side || height > max_gif_side || width * height > max_gif_pixels)
        return std::unexpected(GifExportError{GifExportError::ImageTooLarge});

    const std::size_t frames = document->frames.size();
    GifExportJob job;
    job.phase = GifPreparing{ExactColorTable{}, 0, false};
    job.scale = scale;
    job.looping = looping;
    // Two steps per frame and one to finish: 3 frames give 7. From 2^31 frames on, the sum would
    // not fit 32 bits, so it stays at the maximum.
    job.steps_total = frames >= (std::size_t{1} << 31) ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(2 * frames + 1);
    job.width = static_cast<std::uint16_t>(width);
    job.height = static_cast<std::uint16_t>(height);
    job.document = std::move(document);
    return job;
}

// Weighs one written image as its scaled pixels plus three units per unscaled pixel: 100 by 50 at
// scale 2 gives 5000 + 3 * 1250 = 8750.
std::uint64_t GifExportJob::image_work() const {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    return pixels + 3 * (pixels / (std::uint64_t{scale} * scale));
}

GifStep GifExportJob::step() {
    // This preset failure is what remains when the phase is GifFinished.
    GifStep result = GifStep::failed(GifExportError{GifExportError::AlreadyFinished});
    if (auto* preparing = std::get_if<GifPreparing>(&phase))
        result = prepare(*preparing);
    else if (auto* writing = std::get_if<GifWriting>(&phase))
        result = write(*writing);
    if (result.is_failed()) phase = GifFinished{};
    return result;
}

GifStep GifExportJob::prepare(GifPreparing& preparing) {
    auto image = render_frame(*document, preparing.next_frame, 1);
    if (!image) return could_not_render();
    if (has_transparent_pixel(*image)) preparing.has_transparency = true;
    // Once dropped, the table stays empty, but later frames are still rendered because their
    // transparency counts too.
    if (preparing.global_table && !preparing.global_table->add_colors(*image)) preparing.global_table.reset();
    ++preparing.next_frame;
    ++steps_done;
    const std::uint64_t work = pixel_count(*image);
    if (preparing.next_frame < document->frames.size()) return GifStep::working(work);

    std::optional<ExactColorTable>& global = preparing.global_table;
    // Transparency needs an entry of its own, so a table already holding max_gif_colors colours is
    // given up.
    if (global && preparing.has_transparency) {
        if (global->size() == max_gif_colors)
            global.reset();
        else
            global->add_transparent_entry();
    } else if (global) {
        global->fill_if_empty();
    }
    std::span<const std::uint8_t> global_rgb;
    if (global) global_rgb = global->rgb;
    auto encoder = GifEncoder::start(LimitedBuffer{}, width, height, global_rgb, looping);
    if (!encoder) return GifStep::failed(gif_error_from_io(encoder.error()));

    auto state = std::make_unique<GifEncodeState>(
        GifEncodeState{std::move(*encoder), std::move(global), preparing.has_transparency});
    // Destroys the GifPreparing that preparing and global refer to; neither may be used
    // afterwards.
    phase = GifWriting{std::move(state)};
    return GifStep::working(work);
}

GifStep GifExportJob::write(GifWriting& writing) {
    GifEncodeState& state = *writing.state;
    if (state.next_frame < document->frames.size()) {
        auto image = render_frame(*document, state.next_frame, 1);
        if (!image) return could_not_render();
        std::uint64_t work = pixel_count(*image);
        // A frame that looks like the one before only lengthens its image.
        if (!state.pending || state.pending->image != *image) {
            // The held image is written only now because write_gif_frame also takes the image that
            // follows it.
            if (state.pending) {
                if (auto written = write_gif_frame(state, std::move(*state.pending), &*image, scale); !written)
                    return GifStep::failed(written.error());
                work += image_work();
            }
            state.pending = PreparedFrame{std::move(*image), 0};
        }
        // Frames A 100 ms, A 100 ms, B 50 ms hold A until it reaches 200 ms, then start B at 0 and
        // add 50.
        state.pending->duration_ms += document->frames[state.next_frame].duration_ms;
        ++state.next_frame;
        ++steps_done;
        return GifStep::working(work);
    }

    // Taking the state out first keeps the encoder alive when the phase change destroys writing.
    const std::unique_ptr<GifEncodeState> finishing = std::move(writing.state);
    phase = GifFinished{};
    if (finishing->pending) {
        if (auto written = write_gif_frame(*finishing, std::move(*finishing->pending), nullptr, scale); !written)
            return GifStep::failed(written.error());
    }
    auto bytes = finishing->encoder.finish();
    if (!bytes) return GifStep::failed(gif_error_from_io(bytes.error()));
    ++steps_done;
    return GifStep::done(GifExportOutput{std::move(*bytes), finishing->timing_adjusted}, image_work());
}

}  // namespace vorlatine
