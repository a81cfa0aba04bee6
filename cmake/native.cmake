# Native tiers of the portable logic. The test build (build/native) runs the
# GoogleTest suite under ASan and UBSan; the release build (build/release,
# KOVINARD_SANITIZE off, no tests) holds the rule checker that users run and
# the Google Benchmark programs, so that neither pays for the sanitizers.
option(KOVINARD_SANITIZE "Build with ASan and UBSan" ON)

# The texts are compared as the host's Shift_JIS bytes.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fexec-charset=CP932 KOVINARD_COMPILER_WRITES_CP932)
if(NOT KOVINARD_COMPILER_WRITES_CP932)
  message(FATAL_ERROR "The native tier needs a compiler that writes string literals in Shift_JIS "
    "(-fexec-charset=CP932), such as g++; this ${CMAKE_CXX_COMPILER_ID} cannot.")
endif()

add_compile_options(-Wall -Wextra -fexec-charset=CP932)
if(KOVINARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(kovinard_portable STATIC ${kovinard_portable_sources} ${receipt_iconv})
target_include_directories(kovinard_portable PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kovinard_portable PRIVATE ${kovinard_warnings})

add_library(rulecheck_lib STATIC ${rulecheck_sources})
target_compile_options(rulecheck_lib PRIVATE ${kovinard_warnings})
target_link_libraries(rulecheck_lib PUBLIC kovinard_portable)
add_executable(kovinard-rulecheck rulecheck/rulecheck_main.cpp)
target_compile_options(kovinard-rulecheck PRIVATE ${kovinard_warnings})
target_link_libraries(kovinard-rulecheck PRIVATE rulecheck_lib)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  file(GLOB native_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
  add_executable(kovinard_native_tests ${native_tests} ${kovinard_generated}/receipt/cp932_expected.h)
  target_compile_options(kovinard_native_tests PRIVATE ${kovinard_warnings})
  target_link_libraries(kovinard_native_tests PRIVATE rulecheck_lib kovinard_portable GTest::gtest
    GTest::gtest_main)
  target_compile_definitions(kovinard_native_tests PRIVATE
    KOVINARD_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  include(GoogleTest)
  gtest_discover_tests(kovinard_native_tests TEST_PREFIX "native." DISCOVERY_TIMEOUT 60)
  # The whole program once more in a random order: a test that leans on what
  # another left behind fails here.
  add_test(NAME native.AllTestsShuffled COMMAND kovinard_native_tests --gtest_shuffle)
  # The includes run one way between the folders.
  add_test(NAME layout.includes
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/layout/check_includes.py ${CMAKE_SOURCE_DIR})
endif()

# Benchmarks print figures; bench.sh runs them, never a timed test. Measured
# without sanitizers only.
find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT KOVINARD_SANITIZE)
  file(GLOB native_benchmarks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
  foreach(source ${native_benchmarks})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE ${kovinard_warnings})
    target_link_libraries(${name} PRIVATE kovinard_portable benchmark::benchmark)
  endforeach()
endif()
