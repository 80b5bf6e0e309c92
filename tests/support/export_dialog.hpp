#pragma once
// The export dialog drawn in the dialog layer of a headless GUI, its GIF work
// started by a test's spawner, and documents and prepared GIFs to show in it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "support/job_spawners.hpp"
#include "vorlatine_app/dialogs/dialog_layer.hpp"
#include "vorlatine_app/dialogs/export/gif_export_state.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_io/builtin.hpp"

namespace vorlatine::testing {

inline Document blank_document(std::uint32_t columns, std::uint32_t rows) {
    return *Document::create(columns, rows, builtin_fonts().front().font);  // 8 x 8 cells
}

// Frames of these durations, each with one more glyph on the first row.
inline Document animated_document(std::uint32_t columns, std::uint32_t rows, const std::vector<std::uint32_t>& ms) {
    Document document = blank_document(columns, rows);
    document.frames.assign(1, Frame{ms.front()});
    document.cels.assign(1, Grid::create(columns, rows));
    for (std::size_t i = 1; i < ms.size(); ++i) {
        document.frames.push_back(Frame{ms[i]});
        document.cels.push_back(document.cels.back());
    }
    const auto glyph = document.font->glyph_for_character(U'#')->id;
    for (std::size_t i = 0; i < ms.size(); ++i)
        for (std::uint32_t x = 0; x <= i && x < columns; ++x)
            document.cels[i].set(x, 0, Cell{CellGlyph{glyph, static_cast<std::uint8_t>(1 + x % 14)}, 0});
    return document;
}

// The GIF the dialog's preparation makes of the document, stepped here.
inline PreparedGif prepare_gif(const Document& document, std::uint32_t scale, bool loop) {
    GifPreparation preparation(*GifExportJob::create(Shared<Document>(document.clone()), scale, loop));
    for (;;) {
        auto step = preparation.step();
        if (step.is_done()) return std::move(step.result());
        if (step.is_failed()) std::abort();
    }
}

struct ShownExportDialog {
    HeadlessGui gui;
    Modal modal;
    std::optional<AppAction> answer;
    FrameRequests requests;

    ShownExportDialog(const Document& document, ExportSettings settings, JobSpawner& spawner, std::size_t frame = 0)
        : modal(ExportDialog::create(document, frame, settings)) {
        dialog().set_job_spawner(spawner);
    }
    ~ShownExportDialog() { dialog().release_textures(gui.textures()); }

    ExportDialog& dialog() { return std::get<ExportDialog>(modal); }
    GifExportState& gif() { return *dialog().gif; }
    HeadlessGui::Body body() {
        return [&](UiContext& ui) {
            auto given = show_dialog_layer(ui, modal);
            if (given) answer = std::move(given);
        };
    }
    FrameRequests frame(InputEvents events = {}) { return requests = gui.frame(std::move(events), body()); }
    // After two frames, in which a dialog that changed its size takes its new place.
    bool click(std::string_view label) {
        frame();
        frame();
        return gui.click(label, body());
    }
    const ProbedWidget* find(std::string_view label) const { return gui.probe().find(label); }
    bool shows(std::string_view label) const { return find(label) != nullptr; }
    // The number of textures of that name created since the log was last cleared.
    int created(std::string_view name) {
        int count = 0;
        for (const auto& record : gui.textures().log()) {
            if (record.call != RecordingTextureStore::Call::Create) continue;
            const auto* texture = gui.textures().find(record.texture);
            if (texture != nullptr && texture->name == name) ++count;
        }
        return count;
    }
};

}  // namespace vorlatine::testing
