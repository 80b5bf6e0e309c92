#pragma once
// The one editing state of the open document: the document and its history,
// the tools and brush, the gesture in progress, selection, floating selection,
// clipboard and text cursor, and the region slots the views redraw from.
// Every change of the document passes through here as an Op.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vorlatine_core/cell_rect.hpp"
#include "vorlatine_core/color_target.hpp"
#include "vorlatine_core/document.hpp"
#include "vorlatine_core/document/swatch_use.hpp"
#include "vorlatine_core/font.hpp"
#include "vorlatine_core/history.hpp"
#include "vorlatine_core/op.hpp"
#include "vorlatine_core/op/glyph_index.hpp"
#include "vorlatine_core/region.hpp"
#include "vorlatine_core/shape.hpp"
#include "vorlatine_core/tool.hpp"
#include "vorlatine_core/writes.hpp"

namespace vorlatine {

struct FillScope {
    bool everywhere = false;  // false: "Touching cells"; true: "Everywhere"
    bool all_frames = false;  // "All frames"; only with everywhere
    bool operator==(const FillScope&) const = default;
};

enum class PointerButton : std::uint8_t { Left = 0, Right = 1 };

// A press of a mouse button on the canvas until its release.
struct PointerGesture {
    std::optional<CellRect> saved_selection;  // restored when the gesture is abandoned
    std::int32_t anchor_x = 0;
    std::int32_t anchor_y = 0;
    std::int32_t last_x = 0;
    std::int32_t last_y = 0;
    PointerButton button = PointerButton::Left;
    bool grabbed = false;  // the Selection press grabbed the selection or the floating block
    Tool tool = Tool::Pencil;
    bool operator==(const PointerGesture&) const = default;
};

// A drag in the glyph editor.
struct GlyphStrokeGesture {
    GlyphId glyph = 0;
    std::int32_t x = 0;  // last pixel drawn
    std::int32_t y = 0;
    std::uint8_t value = 1;  // 1 draws, 0 erases
    bool operator==(const GlyphStrokeGesture&) const = default;
};

// Several ops that end up as one undo step, such as a duration drag.
struct GroupedGesture {
    bool operator==(const GroupedGesture&) const = default;
};

struct Gesture : std::variant<PointerGesture, GlyphStrokeGesture, GroupedGesture> {
    using variant::variant;
    using Pointer = PointerGesture;
    using GlyphStroke = GlyphStrokeGesture;
    using Grouped = GroupedGesture;

    const PointerGesture* pointer() const { return std::get_if<PointerGesture>(this); }
    PointerGesture* pointer() { return std::get_if<PointerGesture>(this); }
    const GlyphStrokeGesture* glyph_stroke() const { return std::get_if<GlyphStrokeGesture>(this); }
    GlyphStrokeGesture* glyph_stroke() { return std::get_if<GlyphStrokeGesture>(this); }
    bool is_grouped() const { return std::holds_alternative<GroupedGesture>(*this); }
    // A Pointer gesture of the Selection tool.
    bool is_selection_drag() const { return pointer() && pointer()->tool == Tool::Select; }
    // Glyph strokes, grouped edits and Pencil or Eraser strokes collect their
    // ops in the history's open step across calls.
    bool owns_open_step() const {
        if (const PointerGesture* p = pointer()) return p->tool == Tool::Pencil || p->tool == Tool::Eraser;
        return true;
    }
};

// The state at an erase that could erase nothing because Writes was colour only.
struct EraseHint {
    std::uint64_t change_counter = 0;
    std::size_t layer = 0;
    std::size_t frame = 0;
    Tool left_tool = Tool::Pencil;
    Tool right_tool = Tool::Eraser;
    Writes writes;
    bool operator==(const EraseHint&) const = default;
};

struct TextCursor {
    std::int32_t column = 0;  // may stand at the canvas width or beyond after typing past the edge
    std::int32_t row = 0;
    std::int32_t line_start = 0;  // a line break returns here
    bool operator==(const TextCursor&) const = default;
};

// The palette entry the colour picker writes directly, and its colour before.
struct PaletteEdit {
    std::uint32_t index = 0;
    Rgb saved;
    bool operator==(const PaletteEdit&) const = default;
};

// Copied cells with the font their glyph identifiers refer to. Empty cells are
// transparent: never written, never shown.
struct Clipboard {
    std::vector<Cell> cells;  // row-major, width x height
    Shared<Font> font;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Cells in flight above the current cel, not yet written into the document.
struct FloatingSelection {
    Clipboard clip;
    std::int32_t x = 0;  // canvas position of the top-left cell; may lie off the canvas
    std::int32_t y = 0;
    std::optional<Shared<Font>> prepared_font;  // the clip's font when a paste had to add glyphs
    bool lifted = false;                        // lifted out of the cel rather than pasted
    CellRect origin;                            // where a lifted block came from
};

// What one stroke writes.
struct Brush {
    std::optional<GlyphId> glyph;
    std::optional<ColorId> background;
    ColorId glyph_color = 0;
    Writes writes;
    bool operator==(const Brush&) const = default;
};

// A cell with its colours looked up in the palette.
struct RgbGlyph {
    GlyphId id = 0;
    Rgb color;
    bool operator==(const RgbGlyph&) const = default;
};
struct RgbCell {
    std::optional<RgbGlyph> glyph;
    std::optional<Rgb> background;
    bool operator==(const RgbCell&) const = default;
};

// The rectangle the canvas draws as the selection's frame.
struct SelectionOutline {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const SelectionOutline&) const = default;
};

// A canvas resize op and whether it cuts off cells with content.
struct CanvasResize {
    Op op;
    bool cropped = false;
};

// Cells keyed by (column, row): the write set of a stamp.
using CellsByColumn = std::map<std::pair<std::int32_t, std::int32_t>, Cell>;

struct Session {
    Document document;
    History history;
    std::vector<ChangedRegion> region_slots;  // 0 canvas, 1 onion skin, 2 animation preview
    std::size_t current_layer = 0;
    std::size_t current_frame = 0;  // may be out of range; cel readers then do nothing
    Tool left_tool = Tool::Pencil;
    Tool right_tool = Tool::Eraser;
    Writes writes;
    FillScope fill_scope;
    std::optional<GlyphId> brush_glyph;
    ColorId glyph_color = 0;
    std::optional<ColorId> background_color;
    std::optional<Rgb> picked_glyph_color;  // chosen in the picker, not yet in the palette
    std::optional<Rgb> picked_background_color;
    std::optional<PaletteEdit> palette_edit;
    std::optional<Gesture> gesture;
    bool grouping = false;  // ops recorded while set join the open step
    std::uint64_t change_counter = 0;
    std::uint64_t palette_append_counter = 0;
    std::optional<EraseHint> erase_hint;
    std::optional<TextCursor> text_cursor;
    std::optional<CellRect> selection;
    std::optional<FloatingSelection> floating;
    std::optional<Clipboard> clipboard;

    // Takes the document over: the first white palette entry (else the last)
    // as glyph colour, the '#' glyph (else the first glyph) as brush, an empty
    // history, one All region slot.
    static Session create(Document document);

    // ---- Gestures and settling (session.cpp) ----
    void begin_gesture(Gesture next);
    // Takes the gesture out; closes the open step when the gesture owned it.
    void end_gesture();
    // Discards the floating selection without writing; whether there was one.
    bool cancel_floating();
    // Ends a selection drag and restores the selection from its press; whether there was one.
    bool abandon_selection_drag();
    void end_glyph_stroke();
    // Ends a grouped edit or a glyph stroke with its step; a pointer gesture carries on.
    void end_grouped_or_glyph_stroke();
    // Abandons what is in progress; true when something ended or was discarded.
    bool finish_interaction();
    void set_left_tool(Tool tool);
    bool begin_palette_edit(std::uint32_t index);
    void commit_palette_edit();
    ColorId find_or_add_color(Rgb color);
    void settle_for_timeline_edit();
    void ensure_brush_glyph();

    // ---- Recording changes (session.cpp) ----
    void close_open_step();
    // Applies and records into the open step (or as a one-op step); does not
    // touch change_counter or the region slots.
    std::expected<ChangedRegion, OpError> apply_and_record(Op op);
    // apply_and_record, then counts the change when the revision moved and
    // unites the region into every slot; false when the document refused the op.
    bool record_and_mark(Op op);
    // Records ops in order with record_and_mark; an open step is stamped with
    // the layer and frame first.
    void apply_ops(std::vector<Op> ops, std::size_t layer, std::size_t frame);
    // One op as its own undo step (inside the open step while grouping, or
    // a duration change inside the grouped edit); refusals are dropped.
    void apply_edit(Op op);
    // Runs `work` so that everything it records forms one undo step: inside the
    // open step when grouping is already set; otherwise a stroke or grouped
    // edit in progress is split around it.
    template <class F>
    void record_as_one_step(F&& work) {
        if (grouping) {
            work();
            return;
        }
        const bool reopen = begin_one_step();
        grouping = true;
        work();
        grouping = false;
        end_one_step(reopen);
    }
    void add_region(const ChangedRegion& region) { add_to_region_slots(region_slots, region); }

    // ---- Undo and redo (session.cpp) ----
    // What the Undo and Redo buttons may do: undo while a floating selection, a changed palette edit or a
    // recorded change waits; redo while a step waits and no palette edit changed its entry.
    bool can_undo() const;
    bool can_redo() const;
    void undo();
    void redo();
    void go_to_step_location(StepLocation location);
    // Clamps the current layer and frame to the document; when either moved,
    // clears selection and text cursor and marks every slot All. Whether it moved.
    bool clamp_current_position();

    // ---- Reading the current cel ----
    const Grid* current_cel() const { return document.cel(current_layer, current_frame); }
    // The current layer must exist.
    bool current_layer_locked() const;

    // ---- Text entry (session/text.cpp) ----
    void type_char(char32_t ch);
    void type_text(std::string_view text);
    void type_chars(std::string_view text);
    void text_backspace();
    void move_text_cursor(std::int32_t dx, std::int32_t dy);
    void text_cursor_to_line_end();

    // ---- Timeline edits (session/animation.cpp) ----
    // The last frame stays.
    bool can_delete_frame() const;
    // The last layer and a locked current layer stay.
    bool can_delete_layer() const;
    // The current frame (layer) and the place it would move to both exist and differ.
    bool can_move_frame(std::size_t to) const;
    bool can_move_layer(std::size_t to) const;
    void insert_frame(bool duplicate);
    void move_frame(std::size_t to);
    void delete_frame();
    void add_layer();
    void delete_layer();
    // Moves the current layer to `to`, and the current layer with it.
    void move_current_layer(std::size_t to);
    // The current layer's name and flags as one undo step; a name longer than max_name_bytes is refused with
    // name_length_error's message and nothing changes, so that no name reaches a file that could not read it.
    std::expected<void, std::string> set_layer_properties(const Layer& layer);

    // ---- Brush colours, Writes and the shared-swatch edit (session/brush.cpp) ----
    // The brush's glyph and background colours change places with the picked colours; nothing happens without
    // any background colour.
    void swap_brush_colors();
    // Flips one Writes toggle unless it is the last one on; true when it flipped (the erase notice is then stale).
    bool flip_writes(WritesPart part);
    // An open palette edit whose entry no longer holds the colour saved when it began (or lies outside the palette).
    bool palette_edit_changed() const;
    // Ends a shared-swatch edit without an undo step: the entry gets its saved colour back and every view redraws.
    void cancel_palette_edit();
    std::uint64_t swatch_use_count(ColorId entry) const { return vorlatine::swatch_use_count(document, entry); }
    // The palette entry that a shared-swatch edit of the target's brush colour changes: none while a picked colour
    // stands in for it, and none for a transparent background.
    std::optional<ColorId> shared_swatch(ColorTarget target) const;
    // Begins the shared-swatch edit of that entry; false when there is none.
    bool begin_shared_swatch_edit(ColorTarget target);

    // ---- Canvas size and snapshot (session/canvas.cpp) ----
    // Nothing when the size is unchanged; BadCanvasSize for a side outside 1..1024.
    std::expected<std::optional<CanvasResize>, DocumentError> resize_canvas_op(std::uint32_t width,
                                                                               std::uint32_t height,
                                                                               std::uint8_t anchor_x,
                                                                               std::uint8_t anchor_y);
    // The cropped flag, or BadCanvasSize.
    std::expected<bool, DocumentError> apply_canvas_settings(std::uint32_t width, std::uint32_t height,
                                                             std::uint8_t anchor_x, std::uint8_t anchor_y,
                                                             CellShape shape);
    Document snapshot_document() const;

    // ---- Selection, floating selection and clipboard (session/selection.cpp) ----
    void select_all();
    void deselect();
    std::optional<Clipboard> selected_cells() const;
    void copy();
    void delete_selection();
    void lift_selection(std::int32_t column, std::int32_t row);
    void nudge_floating(std::int32_t dx, std::int32_t dy);
    void stamp_floating();
    void prepare_floating_glyphs(const CellsByColumn& writes, const std::optional<Shared<Font>>& prepared_font);
    std::optional<std::string> clipboard_text() const;
    std::optional<SelectionOutline> selection_outline() const;
    std::optional<Cell> floating_preview_cell(std::int32_t column, std::int32_t row) const;

    // ---- Paste (session/paste.cpp) ----
    void paste(std::int32_t x, std::int32_t y);

    // ---- Font edits (session/fonts.cpp) ----
    std::expected<GlyphId, FontError> add_glyph(std::optional<char32_t> character, Bitmap bitmap);
    std::expected<GlyphId, FontError> add_blank_glyph(std::optional<char32_t> character);
    std::expected<GlyphId, FontError> duplicate_glyph(GlyphId glyph);
    bool begin_glyph_stroke(GlyphId glyph, std::int32_t x, std::int32_t y, std::uint8_t value);
    void draw_glyph_line(GlyphId glyph, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint8_t value);
    // The cells of every cel that show the glyph, counted through the glyph index.
    std::uint64_t glyph_use_count(GlyphId glyph) { return glyph_index_.use_count(document, glyph); }
    std::expected<void, FontError> replace_font(Shared<Font> font);

    // ---- Pointer tools (session/tools.cpp) ----
    void pointer_pressed(PointerButton button, std::int32_t x, std::int32_t y);
    void pointer_dragged(std::int32_t x, std::int32_t y);
    void pointer_released(PointerButton button, std::int32_t x, std::int32_t y);
    std::optional<RgbCell> tool_preview_cell(Tool tool, std::int32_t x, std::int32_t y) const;
    Brush brush_cells(const Points& points, std::optional<GlyphId> glyph);
    std::optional<Op> paint_cells_op(std::size_t frame, const Points& points, const Brush& brush) const;
    std::optional<Op> erase_cells_op(std::size_t frame, const Points& points, const Writes& erase) const;
    // The op clearing glyph and background of the current layer's cells in `frame` that lie in the rectangle and
    // hold something, walked in place: a whole canvas lists no points.
    std::optional<Op> clear_rect_op(std::size_t frame, const CellRect& rect) const;
    void paint_points(const Points& points);

private:
    // apply_and_record and record_and_mark for an op already applied (or refused).
    std::expected<ChangedRegion, OpError> record_applied(std::expected<AppliedOp, OpError> applied);
    bool mark_recorded(std::expected<AppliedOp, OpError> applied);
    // Around record_as_one_step's work. begin_one_step ends a glyph stroke,
    // closes the step of a stroke or grouped edit in progress (true: it must be
    // reopened) and opens the step the work records into. end_one_step closes
    // that step (left empty, it leaves no undo step) and reopens the
    // interrupted gesture's step when asked.
    bool begin_one_step();
    void end_one_step(bool reopen);
    // Undo (backward) or redo (forward) with the settling both share.
    void step_history(bool forward);

    // Which cels use which glyphs, so that a glyph pixel op finds the cells
    // to redraw without reading every cel. Every op of the session and its
    // history goes through it.
    GlyphIndex glyph_index_;
};

}  // namespace vorlatine
