// Project text of arbitrary bytes: reading it gives a valid document or a
// format error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vorlatine_io/project.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = vorlatine::read_project(std::string_view(reinterpret_cast<const char*>(data), size));
    if (document && !document->validate()) std::abort();  // a document that breaks its own rules
    return 0;
}
