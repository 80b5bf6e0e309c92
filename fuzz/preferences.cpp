// Preferences text of arbitrary bytes, as stored and as the file reader hands
// it over (ill-formed UTF-8 replaced): reading it gives a record, and writing
// that record reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vorlatine_app/editor/preferences.hpp"
#include "vorlatine_core/utf8.hpp"

namespace {

void read_and_write_back(std::string_view text) {
    using namespace vorlatine;
    Preferences read = parse_preferences(text);
    (void)window_inner_size(read);
    // A folder that the line format cannot hold is not written.
    if (read.last_dir && !is_storable_folder(*read.last_dir)) read.last_dir.reset();
    if (parse_preferences(write_preferences(read)) != read) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    read_and_write_back(bytes);
    read_and_write_back(vorlatine::to_utf8_lossy(bytes));
    return 0;
}
