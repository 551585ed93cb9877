# One warning set and sanitizer switch for every target of the project, the
# plain (no wx) libraries and the one target that carries wx.

# Compiler options for the sanitizer build: every report stops the program
# with an error, float-to-int casts out of range included (GCC's `undefined`
# group leaves that check out). -O1 and line tables only (-g1) compile
# faster than the normal build's -O2 -g and still name file and line in
# every report.
set(LUMTRA_SANITIZE_FLAGS -O1 -g1 -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all -fno-omit-frame-pointer)

function(lumtra_target target)
  # -Wshadow=local is GCC's; clang (the fuzz build) has no such option.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-unused-parameter)
  if(LUMTRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SANITIZE)
    # The test programs' own code is not instrumented (it compiles several
    # times slower so); the code they test is, and they link the runtime.
    get_target_property(test_program ${target} LUMTRA_TEST_PROGRAM)
    if(test_program)
      target_compile_definitions(${target} PRIVATE LUMTRA_ADDRESS_SANITIZER=1)
    else()
      target_compile_options(${target} PRIVATE ${LUMTRA_SANITIZE_FLAGS})
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizerDefaults.cpp)
    endif()
  endif()
endfunction()

# A test program of GoogleTest cases: built without optimisation, which
# makes the many expanded test macros compile about three times faster and
# changes nothing of the code under test (the libraries keep their flags),
# with GoogleTest's header parsed once into a precompiled header. In the
# sanitizer build its own code is left uninstrumented (see lumtra_target).
#   lumtra_test_program(NAME)
function(lumtra_test_program target)
  set_target_properties(${target} PROPERTIES LUMTRA_TEST_PROGRAM TRUE)
  lumtra_target(${target})
  target_compile_options(${target} PRIVATE -O0)
  if(LUMTRA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

# A static library that must build without wx: model, formats, sequence,
# the settings rules, the test support. Its own sources see a folder of
# wx/*.h headers that stop the compiler with an error, placed ahead of every
# other include folder, so including any wx header fails to build even when
# wx's folders leak onto the command line; and linking lumtra_wx, directly or
# through another library, fails at configure time (lumtra_check_plain).
#   lumtra_plain_library(NAME source...)
function(lumtra_plain_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-wx)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  lumtra_target(${name})
  set_property(GLOBAL APPEND PROPERTY LUMTRA_PLAIN_LIBRARIES ${name})
endfunction()

# The widget toolkit as one target: the wx libraries (views, tools, frame,
# app, the drawing commands) link it and get wx's headers, definitions and
# libraries; nothing else does.
function(lumtra_add_wx_target)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  add_library(lumtra_wx INTERFACE)
  # wx headers are system headers: our warning set applies to our code only.
  target_include_directories(lumtra_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(lumtra_wx INTERFACE ${wxWidgets_DEFINITIONS})
  separate_arguments(wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
  target_compile_options(lumtra_wx INTERFACE ${wx_cxx_flags})
  target_link_libraries(lumtra_wx INTERFACE ${wxWidgets_LIBRARIES})
  # wx's headers are most of what every toolkit source compiles: each
  # target linking the toolkit parses them once, into a precompiled header.
  if(LUMTRA_PRECOMPILED_HEADERS)
    target_precompile_headers(lumtra_wx INTERFACE <wx/wx.h>)
  endif()
endfunction()

# Collects every target `target` links, directly or through others.
function(lumtra_linked_targets target out)
  set(seen ${${out}})
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES")
      continue()
    endif()
    get_target_property(libs ${target} ${property})
    if(NOT libs)
      continue()
    endif()
    foreach(lib IN LISTS libs)
      if(TARGET ${lib} AND NOT lib IN_LIST seen)
        list(APPEND seen ${lib})
        lumtra_linked_targets(${lib} seen)
      endif()
    endforeach()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a plain library links lumtra_wx.
function(lumtra_check_plain)
  get_property(plain GLOBAL PROPERTY LUMTRA_PLAIN_LIBRARIES)
  foreach(lib IN LISTS plain)
    set(linked)
    lumtra_linked_targets(${lib} linked)
    if(lumtra_wx IN_LIST linked)
      message(FATAL_ERROR "${lib} is a plain library and must not link lumtra_wx")
    endif()
  endforeach()
endfunction()

# Fails the configuration when a .cpp file in the current source folder
# belongs to no target defined there, so a new file cannot be left out of
# the build without notice. Call it at the end of each folder's CMakeLists.
function(lumtra_all_sources_listed)
  file(GLOB present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  set(listed)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(sources)
      foreach(source IN LISTS sources)
        get_filename_component(source_name ${source} NAME)
        list(APPEND listed ${source_name})
      endforeach()
    endif()
  endforeach()
  foreach(file IN LISTS present)
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${file} is in no target: "
        "list it in ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()
