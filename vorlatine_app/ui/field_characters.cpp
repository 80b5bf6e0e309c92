#include "vorlatine_app/ui/field_characters.hpp"

#include <imgui.h>

#include <map>
#include <vector>

#include "vorlatine_core/utf8.hpp"

namespace vorlatine {

namespace {

constexpr char32_t private_use_first = 0xE000;
constexpr char32_t private_use_last = 0xF8FF;

// Stand-ins are handed out in order and never taken back: a field that has the keyboard keeps its own copy of
// the text from frame to frame, so a stand-in must mean the same character for as long as the program runs.
struct StandIns {
    std::map<char32_t, char32_t> of_character;
    std::vector<char32_t> characters;
};

StandIns& stand_ins() {
    static StandIns table;
    return table;
}

bool is_private_use(char32_t c) { return c >= private_use_first && c <= private_use_last; }

}  // namespace

bool needs_stand_in(char32_t c) {
    return c < 0x20 || c == 0x7F || is_private_use(c) || c > static_cast<char32_t>(IM_UNICODE_CODEPOINT_MAX);
}

bool toolkit_takes(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = decode_utf8_char(text, pos);
        if (!c || needs_stand_in(*c)) return false;
    }
    return true;
}

std::optional<std::string> to_field_text(std::string_view text) {
    StandIns& table = stand_ins();
    std::string field;
    field.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8_char(text, pos).value_or(0xFFFD);
        if (!needs_stand_in(c)) {
            append_utf8(field, c);
            continue;
        }
        auto found = table.of_character.find(c);
        if (found == table.of_character.end()) {
            if (table.characters.size() > private_use_last - private_use_first) return std::nullopt;
            const auto stand_in = static_cast<char32_t>(private_use_first + table.characters.size());
            table.characters.push_back(c);
            found = table.of_character.emplace(c, stand_in).first;
        }
        append_utf8(field, found->second);
    }
    return field;
}

std::string from_field_text(std::string_view field) {
    const StandIns& table = stand_ins();
    std::string text;
    text.reserve(field.size());
    for (std::size_t pos = 0; pos < field.size();) {
        char32_t c = decode_utf8_char(field, pos).value_or(0xFFFD);
        if (is_private_use(c)) {
            const std::size_t index = c - private_use_first;
            // A stand-in that was never handed out cannot come from a field; it stays as it is.
            if (index < table.characters.size()) c = table.characters[index];
        }
        append_utf8(text, c);
    }
    return text;
}

}  // namespace vorlatine
