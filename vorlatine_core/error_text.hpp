#pragma once
// What an error says, written once for each of its kinds: the sentence a person reads and the name, with the
// values it carries, that tests print.
#include <string>

namespace vorlatine {

struct ErrorText {
    std::string message;
    std::string debug;
};

}  // namespace vorlatine
