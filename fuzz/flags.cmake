# The fuzz build (-DVORLATINE_FUZZ=ON, configured with clang): every library is
# built with libFuzzer's coverage and the address and undefined-behaviour
# sanitizers, and only the harnesses of fuzz/ are built on top of them.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz build needs clang for libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
  -D_GLIBCXX_ASSERTIONS)
add_link_options(-fsanitize=address,undefined)

# clang 14 (Debian 12) cannot use libstdc++ 12's <expected> (its concepts are too old) nor
# its <source_location> (a missing builtin): stand-ins in compat/ take their
# place, each only where the compiler's own header does not work.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -std=c++2b)
check_cxx_source_compiles("#include <expected>
int main() { std::expected<int, int> e = 1; return *e - 1; }" VORLATINE_HAS_STD_EXPECTED)
check_cxx_source_compiles("#include <source_location>
int main() { return static_cast<int>(std::source_location::current().line()) - __LINE__; }"
  VORLATINE_HAS_STD_SOURCE_LOCATION)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT VORLATINE_HAS_STD_EXPECTED)
  include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/compat/expected_header)
endif()
if(NOT VORLATINE_HAS_STD_SOURCE_LOCATION)
  include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR}/compat/source_location_header)
endif()
