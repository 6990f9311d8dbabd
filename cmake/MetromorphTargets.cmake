# Warnings every target of ours is built with.
function(mm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# Headers nearly every file includes, read once per target instead of once per file (about a
# third of each file's compile time otherwise). Targets of a few files only would lose by it.
option(MM_PRECOMPILE_HEADERS "Precompile the common headers of each larger target" ON)
set(MM_COMMON_HEADERS <functional> <memory> <string> <string_view> <unordered_map> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
function(mm_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(MM_PRECOMPILE_HEADERS AND count GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${MM_COMMON_HEADERS} ${ARGN})
  endif()
endfunction()

# mm_add_module(NAME SOURCES... [LINK libs...]): one engine or game library.
# Headers are included from the repository root: #include "engine/core/scene.hpp".
function(mm_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  mm_warnings(${name})
  mm_precompile(${name})
endfunction()

# Seconds a test may take: more when the tests run through an emulator (the arm64 build under
# qemu runs several times slower).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(MM_TEST_TIMEOUT 1800)
  set(MM_DISCOVERY_TIMEOUT 300)
  # A test that starts its own program again (as another user) runs it through this.
  string(REPLACE ";" " " MM_TEST_EMULATOR_ENV "MM_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
else()
  set(MM_TEST_TIMEOUT 300)
  set(MM_DISCOVERY_TIMEOUT 60)
endif()

# mm_add_unit_tests(NAME SOURCES... LINK libs... [GPU]): a GoogleTest executable registered
# with CTest. GPU: its tests open windows and GL contexts, so they run one at a time, and the
# leak checker of sanitizer builds ignores them (the GL driver's own allocations outlive it).
function(mm_add_unit_tests name)
  cmake_parse_arguments(ARG "GPU" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MM_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MM_CONTENT_DIR="${MM_CONTENT_DIR}")
  mm_warnings(${name})
  mm_precompile(${name} <gmock/gmock.h> <gtest/gtest.h>)
  if(ARG_GPU)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${MM_DISCOVERY_TIMEOUT} PROPERTIES TIMEOUT ${MM_TEST_TIMEOUT} RUN_SERIAL TRUE
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  elseif(MM_TEST_EMULATOR_ENV)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${MM_DISCOVERY_TIMEOUT} PROPERTIES TIMEOUT ${MM_TEST_TIMEOUT}
                         ENVIRONMENT "${MM_TEST_EMULATOR_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${MM_DISCOVERY_TIMEOUT} PROPERTIES TIMEOUT ${MM_TEST_TIMEOUT})
  endif()
endfunction()
