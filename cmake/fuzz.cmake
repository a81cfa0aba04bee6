# libFuzzer targets over the portable logic, with ASan and UBSan. Each target
# runs for a short bounded time as a test; run it longer by hand for more.
# Every target is fuzz/<name>_fuzz.cpp with its seeds in fuzz/corpus/<name>_fuzz.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KOVINARD_FUZZ needs clang (libFuzzer)")
endif()
set(KOVINARD_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs in the test command")
# Undefined behaviour stops the run, in the plug-in's code as in the targets.
set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)

add_library(kovinard_portable_fuzz STATIC ${kovinard_portable_sources} ${receipt_iconv})
target_include_directories(kovinard_portable_fuzz PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kovinard_portable_fuzz PRIVATE ${kovinard_warnings} -fsanitize=fuzzer-no-link
  ${sanitizers})

file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(source ${fuzz_targets})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${kovinard_warnings} -fsanitize=fuzzer ${sanitizers})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${sanitizers})
  target_link_libraries(${name} PRIVATE kovinard_portable_fuzz)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
  # New inputs go to a work folder; the seeds in the repository stay as they are.
  add_test(NAME fuzz.${name}
    COMMAND sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\"" $<TARGET_FILE:${name}>
      -max_total_time=${KOVINARD_FUZZ_SECONDS} -timeout=10 -print_final_stats=1 ${work} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT ASAN_OPTIONS=detect_leaks=1)
endforeach()
