#pragma once
// The export dialog's settings between openings; the preferences keep them.
#include <cstdint>

#include "vorlatine_app/files/export_format.hpp"

namespace vorlatine {

struct ExportSettings {
    std::uint32_t scale = 4;  // 1 to 64
    ExportFormat format = ExportFormat::Png;
    bool gif_loop = true;
    bool operator==(const ExportSettings&) const = default;
};

}  // namespace vorlatine
