# Native tier: the portable logic with GoogleTest, under ASan and UBSan, and
# the Google Benchmark programs.
option(KOVINARD_SANITIZE "Build the native tier with ASan and UBSan" ON)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

add_compile_options(-Wall -Wextra -fexec-charset=CP932)
if(KOVINARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

kovinard_sources(portable_sources portable)
add_library(kovinard_portable STATIC ${portable_sources}
  ${CMAKE_SOURCE_DIR}/receipt/native/utf8_to_shift_jis_iconv.cpp)
target_include_directories(kovinard_portable PUBLIC ${CMAKE_SOURCE_DIR})

# The rule checker, a command-line tool over the plug-in's own rule code.
file(GLOB rulecheck_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/rulecheck/*.cpp)
list(FILTER rulecheck_sources EXCLUDE REGEX "_main\\.cpp$")
add_library(rulecheck_lib STATIC ${rulecheck_sources})
target_link_libraries(rulecheck_lib PUBLIC kovinard_portable)
add_executable(kovinard-rulecheck ${CMAKE_SOURCE_DIR}/rulecheck/rulecheck_main.cpp)
target_link_libraries(kovinard-rulecheck PRIVATE rulecheck_lib)

file(GLOB native_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
add_executable(kovinard_native_tests ${native_tests})
target_link_libraries(kovinard_native_tests PRIVATE rulecheck_lib kovinard_portable GTest::gtest
  GTest::gtest_main)
target_compile_definitions(kovinard_native_tests PRIVATE
  KOVINARD_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
include(GoogleTest)
gtest_discover_tests(kovinard_native_tests TEST_PREFIX "native." DISCOVERY_TIMEOUT 60)

# Benchmarks print figures; they are built here and run by bench.sh, never
# timed inside a test.
file(GLOB native_benchmarks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
if(benchmark_FOUND)
  foreach(source ${native_benchmarks})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE kovinard_portable benchmark::benchmark)
  endforeach()
endif()
