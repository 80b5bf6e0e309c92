// Outside text through the toolkit's text calls on the headless driver: pieces
// of the input (a "##", control characters, ill-formed or overlong UTF-8, a
// right-to-left mark, anything) as labels, buttons, rows, hover texts and a
// message dialog quoting a font file's "line N:" error; or typed and pasted into
// a text field and typed into a number field. Each widget reports its text
// unchanged, a text field holds UTF-8 and a number field ends in its range.
// What the frame drew is read back from its vertices: each text widget draws
// its whole text, and each widget taking a label (a button, a check box, a
// radio button, a selectable) the label's shown part, the bytes before a NUL
// or a "##", as Dear ImGui's own text renderer draws those bytes alone (a check
// box or radio button only when that part has a width).
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_fields.hpp"
#include "vorlatine_app/dialogs/message.hpp"
#include "vorlatine_app/ui/buttons.hpp"
#include "vorlatine_app/ui/fields.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/testing/headless.hpp"
#include "vorlatine_core/utf8.hpp"
#include "vorlatine_io/fontblock.hpp"

namespace {

using namespace vorlatine;

// Each piece is as long as its first byte says.
std::vector<std::string> pieces_of(std::string_view input) {
    std::vector<std::string> pieces;
    while (!input.empty() && pieces.size() < 6) {
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(input.front()) % 48, input.size() - 1);
        pieces.emplace_back(input.substr(1, length));
        input.remove_prefix(1 + length);
    }
    return pieces;
}

// Draws into one window over the whole area.
template <class Draw>
HeadlessGui::Body in_window(Draw draw) {
    return [draw](UiContext& ui) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("fuzz", nullptr, ImGuiWindowFlags_NoDecoration);
        draw(ui);
        ImGui::End();
    };
}

bool reported(const HeadlessGui& gui, std::string_view text) { return gui.probe().find(text) != nullptr; }

// The atlas coordinates of a run of glyph quads, vertex by vertex: what identifies the glyphs drawn, wherever and
// in whatever colour.
using GlyphRun = std::vector<ImVec2>;

bool same_corner(const ImVec2& a, const ImVec2& b) { return a.x == b.x && a.y == b.y; }

// What Dear ImGui's text renderer draws for exactly these bytes in that font, unclipped and unwrapped.
GlyphRun drawn_alone(ImFont& font, std::string_view text) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    const ImVec4 everywhere(-1e9f, -1e9f, 1e9f, 1e9f);
    font.RenderText(&list, font.FontSize, ImVec2(0, 0), IM_COL32_WHITE, everywhere, text.data(),
                    text.data() + text.size());
    GlyphRun run;
    for (const ImDrawVert& vertex : list.VtxBuffer) run.push_back(vertex.uv);
    return run;
}

// What a widget must draw of its text: all of it, or (a check box's or a radio button's label, which Dear ImGui
// draws only when it is wider than nothing: a lone combining mark is not) all of it when it has a width.
enum class Shown { always, when_wide };

bool has_width(ImFont& font, std::string_view text) {
    return font.CalcTextSizeA(font.FontSize, 1e9f, 0, text.data(), text.data() + text.size()).x > 0;
}

// Whether the vertices of that window hold a run of `text` in one of the interface fonts; true when `text` draws
// nothing visible.
bool window_drew(std::string_view window, std::string_view text, Shown shown) {
    const ImGuiWindow* drawn = ImGui::FindWindowByName(std::string(window).c_str());
    if (drawn == nullptr) return false;
    GlyphRun vertices;
    for (const ImDrawVert& vertex : drawn->DrawList->VtxBuffer) vertices.push_back(vertex.uv);
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        const GlyphRun run = drawn_alone(*font, text);
        if (run.empty()) return true;
        if (shown == Shown::when_wide && !has_width(*font, text)) return true;
        if (std::search(vertices.begin(), vertices.end(), run.begin(), run.end(), same_corner) != vertices.end())
            return true;
    }
    return false;
}

// A label's shown part: Dear ImGui takes labels up to a NUL and shows them up to a "##".
std::string_view shown_label(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    return text.substr(0, text.find("##"));
}

std::string window_name(int number) { return "##widget" + std::to_string(number); }

// Each widget in a window of its own over the whole area, so that none is clipped by the ones before it and each
// has its own vertices.
template <class Draw>
void in_own_window(int number, Draw draw) {
    const ImVec2 area = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(area);
    ImGui::Begin(window_name(number).c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    // Not at the window's root: a widget of an empty label takes the window's own identifier there.
    ImGui::PushID(number);
    draw();
    ImGui::PopID();
    ImGui::End();
}

void show_pieces(HeadlessGui& gui, const std::vector<std::string>& pieces) {
    // A font file's error quotes the file: "line N: `...` is not a valid number" and the like.
    std::string message;
    for (const std::string& piece : pieces) {
        auto font = read_font_file(piece);
        message += (font ? piece : font.error().display()) + "\n";
    }
    // The window of each widget and what it must show; the wrapped ones (whose line breaks drop blanks), the one
    // clipped to a fixed size and the row are only drawn.
    struct Show {
        int window;
        std::string_view text;
        Shown shown;
    };
    std::vector<Show> shows;
    const auto draw = [&](UiContext& ui) {
        shows.clear();
        int window = 0;
        const auto showing = [&](std::string_view text, auto widget, Shown shown = Shown::always) {
            shows.push_back({window, text, shown});
            in_own_window(window++, widget);
        };
        const auto drawing = [&](auto widget) { in_own_window(window++, widget); };
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string_view text = pieces[i];
            const std::string_view label_text = shown_label(text);
            bool value = i % 2 == 0;
            showing(text, [&] { label(ui, text); });
            showing(text, [&] { weak_label(ui, text); });
            showing(text, [&] { strong_label(ui, text); });
            showing(text, [&] { monospace_label(ui, text); });
            showing(text, [&] { plain_text(text); });
            drawing([&] { wrapped_colored_label(ui, text, colors::accent); });
            drawing([&] { wrapped_label(ui, text, 120); });
            showing(label_text, [&] { (void)button(ui, text); });
            showing(
                label_text, [&] { (void)checkbox(ui, text, value); }, Shown::when_wide);
            showing(
                label_text, [&] { (void)radio_button(ui, text, value); }, Shown::when_wide);
            showing(label_text, [&] { (void)selectable(ui, text, value); });
            drawing([&] { (void)selectable(ui, text, value, {200, 20}); });
            drawing([&] {
                (void)selectable_row(ui, i, text, value);
                tooltip(ui, text);
            });
        }
        (void)show_message(ui, Modal::Message{message});
    };
    gui.frame({PointerMoved{40, 12}}, draw);
    for (const std::string& piece : pieces)
        if (!reported(gui, piece)) std::abort();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.gui());
    for (const Show& show : shows)
        if (!window_drew(window_name(show.window), show.text, show.shown)) std::abort();
    ImGui::SetCurrentContext(previous);
}

// Clicks into the text field, types the first piece, pastes the second and
// types the rest, then presses Return.
void type_into_text_field(HeadlessGui& gui, const std::vector<std::string>& pieces) {
    std::string text = "Layer 1";
    const auto draw = [&](UiContext& ui) { (void)text_field(ui, "Name", text, 300); };
    const auto body = in_window(draw);
    gui.frame(body);
    const ProbedWidget* field = gui.probe().find("Name");
    if (field == nullptr) std::abort();
    const Vec2 at = field->rect.center();
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, {}}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == 1)
            gui.frame({PasteEvent{pieces[i]}}, body);
        else
            gui.frame({TextEvent{pieces[i]}}, body);
        if (!is_valid_utf8(text)) std::abort();
    }
    gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, body);
    gui.frame(body);
    if (!is_valid_utf8(text)) std::abort();
}

// A Ctrl-click turns the number field into a text field; the pieces are typed and Return pressed.
void type_into_number_field(HeadlessGui& gui, const std::vector<std::string>& pieces) {
    constexpr std::uint32_t max = 1024;
    std::uint32_t value = 40;
    const auto draw = [&](UiContext& ui) { number_field(ui, "Columns", value, max); };
    const auto body = in_window(draw);
    gui.frame(body);
    const ProbedWidget* field = gui.probe().find("Columns");
    if (field == nullptr) std::abort();
    testing::ctrl_click_and_type(gui, field->rect.center(), pieces, body);
    if (value < 1 || value > max) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Tall enough for a text of nothing but line breaks.
    static HeadlessGui gui(1600, 1200);
    if (size == 0) return 0;
    const std::vector<std::string> pieces =
        pieces_of(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch (data[0] % 3) {
        case 0:
            show_pieces(gui, pieces);
            break;
        case 1:
            type_into_text_field(gui, pieces);
            break;
        default:
            type_into_number_field(gui, pieces);
            break;
    }
    // Whatever the last input left held or focused goes before the next one.
    gui.frame({PointerGone{}}, [](UiContext&) {});
    return 0;
}
