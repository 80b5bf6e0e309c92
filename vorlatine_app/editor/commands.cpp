/*
 * Looks up, matches and runs the editor's commands from one compile-time table indexed by the
 * Command value. A key press is matched by scanning the table in order, and the resulting command
 * goes to Editor::run_command, which either chooses a tool or acts on the session, the view, a
 * file or a dialog. Shortcut texts are built from the same bindings the matching uses, so changing
 * a row changes both together. Key names come from a second table indexed by Key, and both tables
 * depend on their order following their enum.
 */
#include "vorlatine_app/editor/commands.hpp"

#include <fmt/format.h>

#include <utility>

#include "vorlatine_app/editor/editor.hpp"

namespace vorlatine {

namespace {

// Rows are filled by position, so the field order here must match the rows. A row that stops
// before the last field gets a null enabled pointer, which command_enabled reads as enabled.
struct CommandEntry {
    Command command;
    std::string_view label;
    KeyBinding binding;
    std::optional<IconKind> icon;
    // run_command looks at this first, so a command with a tool never reaches its switch.
    std::optional<Tool> tool;
    // Whether the command's button can run it for the session; none: always.
    bool (*enabled)(const Session&) = nullptr;
};

// Both helpers set shift to 0, which demands that Shift is up rather than ignoring it. That keeps
// Save, ctrl(Key::S), apart from Save as, which has the same key and modifier but shift 1.
constexpr KeyBinding plain(Key key) { return {KeyBinding::modifier_up, 0, key}; }
// Stands for the platform's command modifier, shown as Cmd when the Apple flag is set, not for the
// physical Ctrl key alone.
constexpr KeyBinding ctrl(Key key) { return {KeyBinding::modifier_held, 0, key}; }

// The command table: order, labels, shortcuts, button pictures, tools and enablement.
constexpr std::array<CommandEntry, command_count> command_table{{
    {Command::New, "New", ctrl(Key::N), IconKind::New, std::nullopt},
    {Command::Open, "Open", ctrl(Key::O), IconKind::Open, std::nullopt},
    {Command::Save, "Save", ctrl(Key::S), IconKind::Save, std::nullopt},
    {Command::SaveAs, "Save as", {KeyBinding::modifier_held, 1, Key::S}, std::nullopt, std::nullopt},
    {Command::Export, "Export\u2026", ctrl(Key::E), IconKind::Export, std::nullopt},
    {Command::Undo, "Undo", ctrl(Key::Z), IconKind::Undo, std::nullopt, [](const Session& s) { return s.can_undo(); }},
    {Command::Redo, "Redo", ctrl(Key::Y), IconKind::Redo, std::nullopt, [](const Session& s) { return s.can_redo(); }},
    {Command::Cut, "Cut", ctrl(Key::X), std::nullopt, std::nullopt},
    {Command::Copy, "Copy", ctrl(Key::C), std::nullopt, std::nullopt},
    {Command::Paste, "Paste", ctrl(Key::V), std::nullopt, std::nullopt},
    {Command::DeleteSelection, "Delete selection", plain(Key::Delete), std::nullopt, std::nullopt},
    {Command::SelectAll, "Select all", ctrl(Key::A), std::nullopt, std::nullopt},
    {Command::Deselect, "Deselect", plain(Key::Escape), std::nullopt, std::nullopt},
    {Command::ZoomIn, "Zoom in", plain(Key::Equals), IconKind::ZoomIn, std::nullopt},
    {Command::ZoomOut, "Zoom out", plain(Key::Minus), IconKind::ZoomOut, std::nullopt},
    {Command::FitToWindow, "Fit to window", plain(Key::F), IconKind::FitToWindow, std::nullopt},
    {Command::Pencil, "Pencil", plain(Key::B), IconKind::Pencil, Tool::Pencil},
    {Command::Eraser, "Eraser", plain(Key::E), IconKind::Eraser, Tool::Eraser},
    {Command::Line, "Line", plain(Key::L), IconKind::Line, Tool::Line},
    {Command::Rectangle, "Rectangle", plain(Key::U), IconKind::Rectangle, Tool::Rectangle},
    {Command::Fill, "Fill", plain(Key::G), IconKind::Fill, Tool::Fill},
    {Command::ColorPicker, "Color picker", plain(Key::I), IconKind::ColorPicker, Tool::ColorPicker},
    {Command::Select, "Select", plain(Key::M), IconKind::Select, Tool::Select},
    {Command::Text, "Text", plain(Key::T), IconKind::Text, Tool::Text},
    {Command::SwapColors, "Swap colors", plain(Key::X), IconKind::SwapColors, std::nullopt},
    {Command::ShortcutsAndCredits, "Shortcuts and credits", plain(Key::F1), IconKind::Shortcuts, std::nullopt},
}};

// Lookups use the command's number as the row index, so a misplaced row would give one command
// another's label and shortcut. A missing row is caught too: the array would fill its last element
// with zeros, making row 25 hold Command::New, and 0 differs from 25. A new command needs its
// enumerator, a row at the same position and a higher command_count.
constexpr bool table_in_command_order() {
    for (std::size_t i = 0; i < command_count; ++i)
        if (static_cast<std::size_t>(command_table[i].command) != i) return false;
    return true;
}
static_assert(table_in_command_order());

// The index is not range-checked, so the argument must be one of the declared enumerators. The
// reference points into the static table and stays valid.
const CommandEntry& entry(Command command) { return command_table[static_cast<std::size_t>(command)]; }

// Indexed by Key, in the key set's order.
constexpr std::string_view key_names[] = {
    "\u23F7", "\u23F4", "\u23F5", "\u23F6",   "Escape", "Tab", "Backspace", "Enter", "Space",       "Insert", "Delete",
    "Home",   "End",    "PageUp", "PageDown", "Copy",   "Cut", "Paste",     ":",     ",",           "\\",     "/",
    "|",      "?",      "!",      "[",        "]",      "{",   "}",         "`",     "\u2212",      ".",      "+",
    "=",      ";",      "Quote",  "0",        "1",      "2",   "3",         "4",     "5",           "6",      "7",
    "8",      "9",      "A",      "B",        "C",      "D",   "E",         "F",     "G",           "H",      "I",
    "J",      "K",      "L",      "M",        "N",      "O",   "P",         "Q",     "R",           "S",      "T",
    "U",      "V",      "W",      "X",        "Y",      "Z",   "F1",        "F2",    "F3",          "F4",     "F5",
    "F6",     "F7",     "F8",     "F9",       "F10",    "F11", "F12",       "F13",   "F14",         "F15",    "F16",
    "F17",    "F18",    "F19",    "F20",      "F21",    "F22", "F23",       "F24",   "F25",         "F26",    "F27",
    "F28",    "F29",    "F30",    "F31",      "F32",    "F33", "F34",       "F35",   "BrowserBack",
};
// Compares the count only. Two swapped names would still compile, so the order has to be kept by
// hand when keys change.
static_assert(std::size(key_names) == static_cast<std::size_t>(Key::BrowserBack) + 1);

// A hosting page keeps these two shortcuts for itself.
bool kept_by_page(Command command) { return command == Command::New || command == Command::SaveAs; }

// Decides what is displayed, while command_for_key applies the same two conditions when matching.
// Keep them in step, or a tooltip would advertise a key that does nothing. In a page, New shows no
// shortcut while Open keeps its own.
bool has_shortcut(bool in_page, const CommandEntry& e) {
    return e.binding.modifier != KeyBinding::unbound && !(in_page && kept_by_page(e.command));
}

#if defined(__APPLE__)
constexpr bool apple_system = true;
#else
constexpr bool apple_system = false;
#endif

}  // namespace

// The list is built once, on the first call, and later calls return the same array, so callers may
// keep the reference.
const std::array<Command, command_count>& all_commands() {
    static const std::array<Command, command_count> commands = [] {
        std::array<Command, command_count> list{};
        for (std::size_t i = 0; i < command_count; ++i) list[i] = command_table[i].command;
        return list;
    }();
    return commands;
}

std::string_view command_label(Command command) { return entry(command).label; }

std::optional<IconKind> command_icon(Command command) { return entry(command).icon; }

std::optional<Tool> command_tool(Command command) { return entry(command).tool; }

// run_command does not consult this, so it governs a command only where a caller asks.
bool command_enabled(Command command, const Session& session) {
    const CommandEntry& e = entry(command);
    return e.enabled == nullptr || e.enabled(session);
}

KeyBinding key_binding(Command command) { return entry(command).binding; }

// The view refers to a string literal, so it never dangles. The key must lie within the range up
// to BrowserBack, as the index is not checked.
std::string_view key_name(Key key) { return key_names[static_cast<std::size_t>(key)]; }

KeyboardFlags keyboard_in_page() { return {false, apple_system}; }

// Shift and the command modifier must both match exactly. Plain E passes over Export, which needs
// the modifier, and finds Eraser; the modifier with Shift and S passes over Save and finds Save
// as; the modifier with Shift and Z matches no row and gives none.
std::optional<Command> command_for_key(bool in_page, Key key, const Modifiers& modifiers) {
    if (modifiers.alt) return std::nullopt;
    for (const CommandEntry& candidate : command_table) {
        if (in_page && kept_by_page(candidate.command)) continue;
        const KeyBinding& binding = candidate.binding;
        // Must come before the modifier test, which would take unbound for "modifier up" and let
        // the binding's key match.
        if (binding.modifier == KeyBinding::unbound) continue;
        // Only the command modifier counts; the separate Ctrl and Cmd states are not looked at.
        if ((binding.modifier == KeyBinding::modifier_held) != modifiers.command) continue;
        if ((binding.shift == 1) != modifiers.shift) continue;
        if (binding.key == key) return candidate.command;
    }
    return std::nullopt;
}

// Expects a bound shortcut; both callers here check has_shortcut first, since an unbound one would
// come out as a bare key name. Save as gives "Ctrl+Shift+S", or "Cmd+Shift+S" with apple set.
std::string shortcut_text(const KeyBinding& binding, bool apple) {
    std::string text;
    if (binding.modifier == KeyBinding::modifier_held) text += apple ? "Cmd+" : "Ctrl+";
    if (binding.shift == 1) text += "Shift+";
    text += key_name(binding.key);
    return text;
}

// With both flags false, New becomes "New · Ctrl+N"; with in_page set it is just "New".
std::string command_label_with_shortcut(bool in_page, bool apple, Command command) {
    const CommandEntry& e = entry(command);
    if (!has_shortcut(in_page, e)) return std::string(e.label);
    return fmt::format("{} \u00B7 {}", e.label, shortcut_text(e.binding, apple));
}

// A command without a shortcut keeps its row with an empty text, so the result has command_count
// rows.
std::vector<ShortcutRow> shortcut_rows(KeyboardFlags flags) {
    std::vector<ShortcutRow> rows;
    rows.reserve(command_count);
    for (const CommandEntry& e : command_table) {
        rows.push_back({std::string(e.label),
                        has_shortcut(flags.in_page, e) ? shortcut_text(e.binding, flags.apple) : std::string()});
    }
    return rows;
}

// The hovered cell wins even when there is a selection: with the pointer over (10, 2) and a
// selection starting at (5, 3), the paste lands at (10, 2).
std::pair<std::int32_t, std::int32_t> Editor::paste_position() const {
    if (const auto& hovered = document.canvas_view.hovered_cell) return {hovered->column, hovered->row};
    if (const auto& selection = document.session.selection)
        return {static_cast<std::int32_t>(selection->x), static_cast<std::int32_t>(selection->y)};
    return {0, 0};
}

void Editor::run_command(Command command) {
    // Runs ahead of the dispatch, so zooming or opening a dialog also ends playback.
    workspace.stop_playback();
    Session& session = document.session;
    // Tool commands finish here, which is why the switch has no cases for them.
    if (const auto tool = command_tool(command)) {
        session.set_left_tool(*tool);
        return;
    }
    switch (command) {
        case Command::New:
            confirm_then(PendingAction::New{});
            break;
        case Command::Open:
            confirm_then(PendingAction::Open{});
            break;
        case Command::Save:
            // The result is ignored because nothing depends on it here, unlike SaveThen in
            // run_action, which continues only after a successful save.
            save(false);
            break;
        case Command::SaveAs:
            save(true);
            break;
        case Command::Export: {
            // The dialog works on a snapshot, so what is pending joins the document first.
            settle();
            ExportDialog dialog = ExportDialog::create(session.document, session.current_frame, export_settings);
            // job_spawner must be set by now; Editor::create points it at the thread spawner. The
            // dialog receives it before it moves into the modal slot.
            dialog.set_job_spawner(*job_spawner);
            open_modal(std::move(dialog));
            break;
        }
        case Command::Undo:
            session.undo();
            break;
        case Command::Redo:
            session.redo();
            break;
        case Command::Cut:
            // The copy has to come first, while the selected cells are still there to be read.
            session.copy();
            session.delete_selection();
            break;
        case Command::Copy:
            session.copy();
            break;
        case Command::Paste: {
            const auto [x, y] = paste_position();
            session.paste(x, y);
            break;
        }
        case Command::DeleteSelection:
            session.delete_selection();
            break;
        case Command::SelectAll:
            session.select_all();
            break;
        case Command::Deselect:
            session.deselect();
            break;
        case Command::ZoomIn:
            step_zoom(document.canvas_view, true);
            break;
        case Command::ZoomOut:
            step_zoom(document.canvas_view, false);
            break;
        case Command::FitToWindow:
            // Only raises a request on the view; no zoom is worked out here.
            document.canvas_view.fit_requested = true;
            break;
        case Command::SwapColors:
            session.swap_brush_colors();
            break;
        case Command::ShortcutsAndCredits:
            // The rows are built when the dialog opens and handed over as finished text.
            open_modal(Modal::Shortcuts{shortcut_rows(keyboard_in_page())});
            break;
        default:
            break;  // the tools, above
    }
}

}  // namespace vorlatine
