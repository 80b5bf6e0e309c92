#pragma once
// Text as Dear ImGui's single-line text fields hold it. Their input drops characters below U+0020 and U+007F,
// and the private use area U+E000 to U+F8FF that some systems send for keys; a build whose characters are 16
// bits wide, as Debian's are, turns every character beyond U+FFFF into U+FFFD. A field holds each such character
// as a stand-in from the private use area, and the text gets the character back on the way out, so that nothing
// a person types or pastes is lost or changed.
#include <optional>
#include <string>
#include <string_view>

namespace vorlatine {

// Whether a text field needs a stand-in for the character.
bool needs_stand_in(char32_t c);
// Whether the UTF-8 text reaches a field through Dear ImGui's own input unchanged.
bool toolkit_takes(std::string_view text);
// The UTF-8 text with each character that needs one replaced by its stand-in; none once the private use area has
// no stand-in left for a new character.
std::optional<std::string> to_field_text(std::string_view text);
// The field's text with the characters back in place of their stand-ins.
std::string from_field_text(std::string_view field);

}  // namespace vorlatine
