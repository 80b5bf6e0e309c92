/*
 * Forwards layout calls and queries to Dear ImGui, converting between its vectors and Vec2.
 * Nothing is stored here: the cursor, the last item and the style stack belong to Dear ImGui's
 * context, so the layout calls act on the current window.
 */
#include "vorlatine_app/ui/cursor.hpp"

#include <imgui.h>

namespace vorlatine {

namespace {

Vec2 vec(ImVec2 v) { return {v.x, v.y}; }

}  // namespace

// Offset 0 places the next widget relative to the last one, not at a fixed x.
void same_line(float spacing) { ImGui::SameLine(0, spacing); }
void new_line() { ImGui::NewLine(); }
void align_text_to_frame_padding() { ImGui::AlignTextToFramePadding(); }

Vec2 cursor_screen_pos() { return vec(ImGui::GetCursorScreenPos()); }
void set_cursor_screen_pos(Vec2 at) { ImGui::SetCursorScreenPos(ImVec2(at.x, at.y)); }
float cursor_x() { return ImGui::GetCursorPosX(); }
void set_cursor_x(float x) { ImGui::SetCursorPosX(x); }
float content_region_right() { return ImGui::GetContentRegionMax().x; }
float window_content_right() { return ImGui::GetWindowContentRegionMax().x; }
Vec2 content_available() { return vec(ImGui::GetContentRegionAvail()); }

// Becomes the last item itself, so query the widget before it first.
void spacer(Vec2 size) { ImGui::Dummy(ImVec2(size.x, size.y)); }
void begin_group() { ImGui::BeginGroup(); }
void end_group() { ImGui::EndGroup(); }

// The end pointer is passed because a string_view need not end in NUL.
Vec2 text_extent(std::string_view text) { return vec(ImGui::CalcTextSize(text.data(), text.data() + text.size())); }
Vec2 item_spacing() { return vec(ImGui::GetStyle().ItemSpacing); }
Vec2 frame_padding() { return vec(ImGui::GetStyle().FramePadding); }
float frame_height() { return ImGui::GetFrameHeight(); }

Rect last_item_rect() { return {vec(ImGui::GetItemRectMin()), vec(ImGui::GetItemRectMax())}; }
bool last_item_visible() { return ImGui::IsItemVisible(); }
bool last_item_focused() { return ImGui::IsItemFocused(); }

Vec2 pointer_movement() { return vec(ImGui::GetIO().MouseDelta); }

ItemSpacingScope::ItemSpacingScope(Vec2 spacing) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, spacing.y));
}
// Pops the newest style variable, whichever it is, so scopes and other pushes must nest strictly.
ItemSpacingScope::~ItemSpacingScope() { ImGui::PopStyleVar(); }

}  // namespace vorlatine
