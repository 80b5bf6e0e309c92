/*
 * Flattens a rendered ImGui frame into two byte strings, one for what is drawn and one for the
 * state the next layout starts from, and compares each with the string kept from the previous
 * call. Both are built in turn in one scratch buffer, which is then swapped with the kept one. The
 * comparison is bytewise, so the order of the appends must be the same in each frame, and a value
 * left out here can change without being noticed.
 */
#include "vorlatine_app/ui/frame_output.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vorlatine {

namespace {

// ImGui's vertex is two points and a colour; padding would hold bytes that differ between equal frames.
static_assert(sizeof(ImDrawVert) == 2 * sizeof(ImVec2) + sizeof(ImU32));

template <class Value>
void append_bytes(std::vector<std::byte>& bytes, const Value* values, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<Value>);
    const std::size_t size = sizeof(Value) * count;
    // An empty ImVector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size == 0) return;
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    std::memcpy(bytes.data() + at, values, size);
}

template <class Value>
void append_value(std::vector<std::byte>& bytes, const Value& value) {
    append_bytes(bytes, &value, 1);
}

void append_vec(std::vector<std::byte>& bytes, const ImVec2& point) {
    append_value(bytes, point.x);
    append_value(bytes, point.y);
}

// Windows are recorded by ID, with 0 standing for no window, so a null pointer is never followed.
ImGuiID window_id(const ImGuiWindow* window) { return window == nullptr ? 0 : window->ID; }

void append_picture(std::vector<std::byte>& bytes, const ImDrawData& data) {
    append_vec(bytes, data.DisplayPos);
    append_vec(bytes, data.DisplaySize);
    append_vec(bytes, data.FramebufferScale);
    append_value(bytes, data.CmdListsCount);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // The counts go in before the contents, so bytes moving from one buffer to its neighbour
        // cannot make two different lists look equal.
        append_value(bytes, list.VtxBuffer.Size);
        append_value(bytes, list.IdxBuffer.Size);
        append_value(bytes, list.CmdBuffer.Size);
        append_bytes(bytes, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        append_bytes(bytes, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        // Commands are written field by field, since copying the whole struct would also take in
        // any padding and bookkeeping members that don't affect the picture.
        for (const ImDrawCmd& command : list.CmdBuffer) {
            append_value(bytes, command.ClipRect.x);
            append_value(bytes, command.ClipRect.y);
            append_value(bytes, command.ClipRect.z);
            append_value(bytes, command.ClipRect.w);
            append_value(bytes, reinterpret_cast<std::uintptr_t>(command.TextureId));
            append_value(bytes, command.VtxOffset);
            append_value(bytes, command.IdxOffset);
            append_value(bytes, command.ElemCount);
            append_value(bytes, reinterpret_cast<std::uintptr_t>(command.UserCallback));
            append_value(bytes, reinterpret_cast<std::uintptr_t>(command.UserCallbackData));
        }
    }
}

// What the next frame's layout and hover start from. Counters of frames a window stays hidden or keeps fitting its
// size count down while it settles, and stay put in a window hidden for good.
void append_layout(std::vector<std::byte>& bytes, const ImGuiContext& gui) {
    append_value(bytes, gui.HoveredId);
    append_value(bytes, gui.ActiveId);
    append_value(bytes, window_id(gui.HoveredWindow));
    append_value(bytes, window_id(gui.MovingWindow));
    append_value(bytes, window_id(gui.NavWindow));
    append_value(bytes, gui.NavId);
    append_value(bytes, gui.NavNextActivateId);
    append_value(bytes, gui.NavMoveSubmitted);
    append_value(bytes, gui.NavInitRequest);
    append_value(bytes, gui.OpenPopupStack.Size);
    for (const ImGuiWindow* window : gui.Windows) {
        // A window that opens or closes adds or removes its whole block, so the strings then
        // differ in length.
        if (!window->Active) continue;
        append_value(bytes, window->ID);
        append_vec(bytes, window->Pos);
        append_vec(bytes, window->Size);
        append_vec(bytes, window->SizeFull);
        append_vec(bytes, window->Scroll);
        append_vec(bytes, window->ScrollMax);
        append_vec(bytes, window->ScrollTarget);
        append_vec(bytes, window->DC.CursorStartPos);
        append_vec(bytes, window->DC.CursorMaxPos);
        append_vec(bytes, window->DC.IdealMaxPos);
        append_value(bytes, window->AutoFitFramesX);
        append_value(bytes, window->AutoFitFramesY);
        append_value(bytes, window->HiddenFramesCanSkipItems);
        append_value(bytes, window->HiddenFramesCannotSkipItems);
        append_value(bytes, window->HiddenFramesForRenderOnly);
    }
}

}  // namespace

FrameChanges FrameOutput::take(const ImGuiContext& gui) {
    FrameChanges changes;
    next_.clear();
    for (const ImGuiViewportP* viewport : gui.Viewports) {
        if (viewport->DrawDataP.Valid) append_picture(next_, viewport->DrawDataP);
    }
    // The first call has nothing to compare with; without this test, an empty first picture would
    // equal the empty initial buffer.
    changes.picture = !taken_ || next_ != picture_;
    // After the swap next_ holds the old picture; clearing it keeps its capacity, so the layout is
    // written without a new allocation if it fits.
    picture_.swap(next_);
    next_.clear();
    append_layout(next_, gui);
    changes.moving = !taken_ || next_ != layout_;
    layout_.swap(next_);
    taken_ = true;
    return changes;
}

}  // namespace vorlatine
