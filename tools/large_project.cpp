// Writes the large project that start-up and opening times are measured with: 1024 x 1024 cells of 8 x 16 pixels,
// 4 drawn layers and 10 frames, the project bench/project_open opens.
//   large_project OUT.vorlatine
#include <fmt/format.h>

#include <cstdio>

#include "large_project.hpp"
#include "vorlatine_io/atomic.hpp"
#include "vorlatine_io/project.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: large_project OUT.vorlatine\n", stderr);
        return 2;
    }
    using namespace vorlatine;
    if (auto written = write_file_atomic(argv[1], write_project(bench::large_project())); !written) {
        fmt::print(stderr, "large_project: cannot write {}: {}\n", argv[1], written.error().message());
        return 1;
    }
    return 0;
}
