// Outside text through the toolkit's text calls on the headless driver: pieces
// of the input (a "##", control characters, ill-formed or overlong UTF-8, a
// right-to-left mark, anything) as labels, buttons, rows, hover texts and a
// message dialog quoting a font file's "line N:" error; or typed and pasted into
// a text field and typed into a number field. Each widget reports its text
// unchanged, a text field holds UTF-8 and a number field ends in its range.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vorlatine_app/dialogs/message.hpp"
#include "vorlatine_app/ui/form.hpp"
#include "vorlatine_app/ui/headless.hpp"
#include "vorlatine_app/ui/labels.hpp"
#include "vorlatine_app/ui/selectable.hpp"
#include "vorlatine_app/ui/selectable_row.hpp"
#include "vorlatine_app/ui/text_field.hpp"
#include "vorlatine_app/ui/widgets.hpp"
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

void show_pieces(HeadlessGui& gui, const std::vector<std::string>& pieces) {
    // A font file's error quotes the file: "line N: `...` is not a valid number" and the like.
    std::string message;
    for (const std::string& piece : pieces) {
        auto font = read_font_file(piece);
        message += (font ? piece : font.error().display()) + "\n";
    }
    const auto draw = [&](UiContext& ui) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string_view text = pieces[i];
            ImGui::PushID(static_cast<int>(i));
            label(ui, text);
            weak_label(ui, text);
            strong_label(ui, text);
            wrapped_colored_label(ui, text, colors::accent);
            monospace_label(ui, text);
            wrapped_label(ui, text, 120);
            plain_text(text);
            bool value = i % 2 == 0;
            (void)button(ui, text);
            (void)checkbox(ui, text, value);
            (void)radio_button(ui, text, value);
            (void)selectable(ui, text, value, {200, 20});
            (void)selectable(ui, text, value);
            (void)selectable_row(ui, i, text, value);
            show_hover_text(text);
            ImGui::PopID();
        }
        (void)show_message(ui, Modal::Message{message});
    };
    gui.frame({PointerMoved{40, 12}}, in_window(draw));
    for (const std::string& piece : pieces)
        if (!reported(gui, piece)) std::abort();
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
    const Vec2 at = field->rect.center();
    Modifiers ctrl;
    ctrl.ctrl = true;
    ctrl.command = true;
    gui.frame({PointerMoved{at.x, at.y}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, true, ctrl}}, body);
    gui.frame({PointerButtonEvent{at.x, at.y, MouseButton::Primary, false, {}}}, body);
    for (const std::string& piece : pieces) gui.frame({TextEvent{piece}}, body);
    gui.frame({KeyEvent{Key::Enter, true, false, {}}, KeyEvent{Key::Enter, false, false, {}}}, body);
    gui.frame(body);
    if (value < 1 || value > max) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGui gui(800, 600);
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
