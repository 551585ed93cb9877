# Turns one PNG into a C++ source file holding its bytes.
# cmake -DNAME=<picture> -DINPUT=<file.png> -DOUTPUT=<file.cpp> -P embed.cmake
# defines NAME_png[] and NAME_png_size, as declared in resources.h.
foreach(var NAME INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "embed.cmake: ${INPUT} is empty")
endif()
# Sixteen bytes (32 hex digits; CMake regexes have no {n}) a line, each as 0xNN.
string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE ",\n" ",\n    " bytes "${bytes}")

get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${source} by embed.cmake; edit the picture, not this file.
#include <cstddef>

extern const unsigned char ${NAME}_png[];
extern const std::size_t ${NAME}_png_size;

const unsigned char ${NAME}_png[] = {
    ${bytes}
};
const std::size_t ${NAME}_png_size = sizeof(${NAME}_png);
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
