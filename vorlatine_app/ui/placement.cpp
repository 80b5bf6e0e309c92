/*
 * Passes layout calls on to Dear ImGui, converting between its vectors and Vec2, and builds
 * wrapping rows, fixed areas and framed groups on them. The layout state lives in Dear ImGui's
 * current context and window, not here. The last-item functions therefore describe whatever was
 * placed just before, and the scope classes push onto shared stacks, so they must end in reverse
 * order of their start.
 */
#include "vorlatine_app/ui/placement.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "vorlatine_app/ui/color.hpp"

namespace vorlatine {

namespace {

Vec2 placement_vec(ImVec2 v) { return {v.x, v.y}; }

}  // namespace

void same_line(float spacing) { ImGui::SameLine(0, spacing); }
void new_line() { ImGui::NewLine(); }
void align_text_to_frame() { ImGui::AlignTextToFramePadding(); }

Vec2 cursor_position() { return placement_vec(ImGui::GetCursorScreenPos()); }
void set_cursor_position(Vec2 at) { ImGui::SetCursorScreenPos(ImVec2(at.x, at.y)); }
float cursor_x() { return ImGui::GetCursorPosX(); }
void set_cursor_x(float x) { ImGui::SetCursorPosX(x); }
float content_region_right() { return ImGui::GetContentRegionMax().x; }
float window_content_right() { return ImGui::GetWindowContentRegionMax().x; }
Vec2 available_space() { return placement_vec(ImGui::GetContentRegionAvail()); }

Vec2 content_end() {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Inside an open group this covers only that group's items, because BeginGroup restarts the
    // maximum at the cursor.
    return placement_vec(window->DC.CursorMaxPos);
}

void spacer(Vec2 size) { ImGui::Dummy(ImVec2(size.x, size.y)); }
void begin_group() { ImGui::BeginGroup(); }
void end_group() { ImGui::EndGroup(); }

Vec2 measured_group(const std::function<void()>& body) {
    begin_group();
    body();
    end_group();
    // Once the group has ended it counts as the last item, so this is the rectangle around
    // everything the body placed.
    const Rect taken = last_item_rect();
    return {taken.width(), taken.height()};
}

Vec2 layout_text_size(std::string_view text) {
    return placement_vec(ImGui::CalcTextSize(text.data(), text.data() + text.size()));
}
Vec2 item_spacing() { return placement_vec(ImGui::GetStyle().ItemSpacing); }
Vec2 frame_padding() { return placement_vec(ImGui::GetStyle().FramePadding); }
float widget_corner_radius() { return ImGui::GetStyle().FrameRounding; }
float frame_height() { return ImGui::GetFrameHeight(); }

Rect last_item_rect() { return {placement_vec(ImGui::GetItemRectMin()), placement_vec(ImGui::GetItemRectMax())}; }
bool last_item_visible() { return ImGui::IsItemVisible(); }
bool last_item_focused() { return ImGui::IsItemFocused(); }

SpacingScope::SpacingScope(Vec2 item_spacing) : pushed_(1) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(item_spacing.x, item_spacing.y));
}

// The first constructor pushes the item spacing and sets the count to 1; raising it to 2 makes the
// destructor pop both values.
SpacingScope::SpacingScope(Vec2 item_spacing, Vec2 frame_padding) : SpacingScope(item_spacing) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(frame_padding.x, frame_padding.y));
    ++pushed_;
}

SpacingScope::~SpacingScope() { ImGui::PopStyleVar(pushed_); }

IdScope::IdScope(std::size_t key) { ImGui::PushID(static_cast<int>(key)); }

IdScope::IdScope(std::string_view key) { ImGui::PushID(key.data(), key.data() + key.size()); }

IdScope::~IdScope() { ImGui::PopID(); }

void WrappingRow::before(float width) {
    if (!first_) {
        // The cursor has to move behind the last item before the width can be tested. With the
        // right edge at 200 and the cursor at 150, a width of 50 stays on the row and 60 wraps.
        // The first item is never wrapped, however wide.
        same_line();
        if (cursor_x() + width > right_) new_line();
    }
    first_ = false;
    align_text_to_frame();
}

void fixed_area(std::string_view id, Vec2 size, const std::function<void()>& body) {
    const std::string name(id);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // EndChild must follow even when nothing is shown. A size of 0 on an axis means the remaining
    // room there, not none.
    const bool shown = ImGui::BeginChild(
        name.c_str(), ImVec2(size.x, size.y), false,
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    if (shown) body();
    ImGui::EndChild();
}

void framed_group(UiContext& ui, float margin, const std::function<void(float inner_width)>& body) {
    const Vec2 start = cursor_position();
    const float width = available_space().x;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The body draws in channel 1 and the outline, whose height is known only afterwards, in
    // channel 0 beneath it. The body must not split the same window's draw list again, so framed
    // groups cannot nest directly.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    set_cursor_position({start.x + margin, start.y + margin});
    begin_group();
    // At least 1, so that a very narrow area does not hand the body a zero or negative width.
    body(std::max(width - 2 * margin, 1.0f));
    end_group();
    const float bottom = last_item_rect().max.y + margin;
    list->ChannelsSetCurrent(0);
    const Rect frame{start, {start.x + width, bottom}};
    ui.painter().rect_stroke(frame, widget_corner_radius(), {1, colors::outline}, StrokeKind::Inside);
    list->ChannelsMerge();
    // Places the whole frame as one item, so the layout goes on below the margin: from y 100,
    // content ending at 150 with margin 10 gives a spacer 60 high.
    set_cursor_position(start);
    spacer({width, bottom - start.y});
}

void separator() { ImGui::Separator(); }

// The public Separator would draw a horizontal line here, since SameLine does not make the
// window's layout horizontal.
void row_separator() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

}  // namespace vorlatine
