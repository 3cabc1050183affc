# Helpers shared by every folder: warnings, plug-in modules and test binaries.

function(sitavo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(SITAVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A plug-in: one MODULE library named <name>.so without the "lib" prefix, in the
# program folder, so that a module name such as "graphon.dll" maps onto it.
#   sitavo_add_module(<name> SOURCES ... [LIBS ...] [OUTPUT_DIR dir])
function(sitavo_add_module name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Linked against the C library even when it calls it only through the C++
  # library, as a shared object of a Debian package must be.
  target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
  sitavo_warnings(${name})
endfunction()

# A GoogleTest binary registered as one CTest test.
#   sitavo_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS unit|gui|slow] [ENVIRONMENT k=v ...])
# Every test runs with its own configuration, data and temporary folders
# (the shared test main points XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR there).
function(sitavo_add_gtest name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_testmain GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SITAVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SITAVO_BIN_DIR="${SITAVO_BIN_DIR}"
    SITAVO_BUILD_DIR="${CMAKE_BINARY_DIR}"
    SITAVO_SHARED_DATA="${SITAVO_SHARED_DATA}"
    SITAVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  sitavo_warnings(${name})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# A libFuzzer target of a file or frame reader, built only with -DSITAVO_FUZZ=ON
# (preset "fuzz", clang). The binaries land in build-fuzz/fuzz/, where
# scripts/fuzz finds and runs every one of them.
#   sitavo_add_fuzzer(<name> SOURCES ... [LIBS ...])
function(sitavo_add_fuzzer name)
  if(NOT SITAVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
