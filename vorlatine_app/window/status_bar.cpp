/*
 * Turns the session's state into a list of short texts and draws them on one line. status_items
 * decides what is shown and in which order without drawing anything, while show_status_bar adds
 * just the separators and colours. The crop notice and the erase warning are each tied to a
 * recorded state, so they drop out by themselves once the session has moved on.
 */
#include "vorlatine_app/window/status_bar.hpp"

#include <fmt/format.h>

#include "vorlatine_app/editor/commands.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/placement.hpp"

namespace vorlatine {

namespace {

inline constexpr std::string_view erase_warning = "Color alone erases nothing: turn on Glyph or Background";

}  // namespace

std::optional<std::string_view> writes_text(const Writes& writes) {
    // Packs the three flags into one number, glyph 4, color 2 and background 1, so glyph with
    // background gives 5, the case 0b101. Both all three (7) and none (0) reach the default and
    // give no text.
    const int key = (writes.glyph ? 4 : 0) | (writes.color ? 2 : 0) | (writes.background ? 1 : 0);
    switch (key) {
        case 0b110:
            return "Writes: Glyph and Color";
        case 0b101:
            return "Writes: Glyph and Background";
        case 0b100:
            return "Writes: Glyph only";
        case 0b011:
            return "Writes: Color and Background";
        case 0b010:
            return "Writes: Color only";
        case 0b001:
            return "Writes: Background only";
        default:
            return std::nullopt;
    }
}

std::optional<std::string_view> fill_text(const Session& session) {
    if (!session.fill_scope.everywhere) return std::nullopt;
    if (session.left_tool != Tool::Fill && session.right_tool != Tool::Fill) return std::nullopt;
    // all_frames counts only together with everywhere; without that the function has already
    // returned.
    return session.fill_scope.all_frames ? "Fill: everywhere in every frame" : "Fill: everywhere in this frame";
}

bool erase_warning_shown(const Session& session) {
    if (session.writes.glyph || session.writes.background || !session.erase_hint) return false;
    // The same fields as in the recorded hint, taken from the session as it is now. A difference
    // between the two hides the warning, even if nobody clears the hint.
    const EraseHint now{session.change_counter, session.current_layer, session.current_frame,
                        session.left_tool,      session.right_tool,    session.writes};
    return *session.erase_hint == now;
}

std::vector<StatusItem> status_items(const Session& session, const std::optional<std::uint64_t>& crop_notice,
                                     const std::optional<HoveredCell>& hovered, bool apple,
                                     std::optional<std::string_view> message) {
    std::vector<StatusItem> items;
    items.push_back({fmt::format("{} \u00d7 {} cells", session.document.width, session.document.height)});
    const bool warning = erase_warning_shown(session);
    // The warning already implies that only color is written, so the summary gives way to it. The
    // literal has to stay equal to the text writes_text gives for 0b010, or both would be shown.
    if (const auto writes = writes_text(session.writes); writes && !(warning && *writes == "Writes: Color only")) {
        items.push_back({std::string(*writes)});
    }
    if (const auto fill = fill_text(session)) items.push_back({std::string(*fill)});
    // Shown only while the session still stands at the change count the notice names; a later
    // counted change removes it.
    if (crop_notice && *crop_notice == session.change_counter) {
        // The fixed binding, not the Undo command's.
        const KeyBinding undo{KeyBinding::modifier_held, 0, Key::Z};
        items.push_back({fmt::format("Cropped \u00b7 {} restores", shortcut_text(undo, apple))});
    }
    if (hovered) items.push_back({fmt::format("{}, {}", hovered->column, hovered->row)});
    if (warning) items.push_back({std::string(erase_warning)});
    // The `true` marks this as the one item drawn in the error colour.
    if (message) items.push_back({std::string(*message), true});
    return items;
}

void show_status_bar(UiContext& ui, const Session& session, const std::optional<std::uint64_t>& crop_notice,
                     const std::optional<HoveredCell>& hovered, std::optional<std::string_view> message) {
    const std::vector<StatusItem> items =
        status_items(session, crop_notice, hovered, keyboard_in_page().apple, message);
    bool first = true;
    for (const StatusItem& item : items) {
        if (!first) {
            same_line();
            row_separator();
            same_line();
        }
        first = false;
        if (item.error) {
            colored_label(ui, item.text, colors::error);
        } else {
            weak_label(ui, item.text);
        }
    }
}

}  // namespace vorlatine
