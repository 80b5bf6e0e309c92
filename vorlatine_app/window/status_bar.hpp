#pragma once
// The status bar: canvas size, what the painting tools write, a far-reaching fill, the crop notice, the hovered
// cell, the colour-only erase warning and the last automatic-backup error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/canvas/navigation.hpp"
#include "vorlatine_core/session.hpp"

namespace vorlatine {

struct UiContext;

// The Writes summary; none when all three parts are written.
std::optional<std::string_view> writes_text(const Writes& writes);
// Only while the fill reaches beyond touching cells and one button holds the Fill tool.
std::optional<std::string_view> fill_text(const Session& session);
// The colour-only erase warning holds while its record still matches the session.
bool erase_warning_shown(const Session& session);

struct StatusItem {
    std::string text;
    bool error = false;  // shown in the error colour, else dimmed
    bool operator==(const StatusItem&) const = default;
};

// The items left to right; the bar puts a separator between each two.
std::vector<StatusItem> status_items(const Session& session, const std::optional<std::uint64_t>& crop_notice,
                                     const std::optional<HoveredCell>& hovered, bool apple,
                                     std::optional<std::string_view> message);

void show_status_bar(UiContext& ui, const Session& session, const std::optional<std::uint64_t>& crop_notice,
                     const std::optional<HoveredCell>& hovered, std::optional<std::string_view> message);

}  // namespace vorlatine
