# Script mode: writes a C++ source that holds the bytes of INPUT as the array vorlatine::builtin_data::SYMBOL
# and its length as SYMBOL_size, so the program carries its built-in font texts without reading files.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<identifier> -P embed.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One source line per line of text keeps the generated file readable.
string(REPLACE "0x0a," "0x0a,\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT} by embed.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace vorlatine::builtin_data {\n"
  "extern const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
  "extern const std::size_t ${SYMBOL}_size = sizeof(${SYMBOL});\n"
  "}  // namespace vorlatine::builtin_data\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
