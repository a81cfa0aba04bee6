# libFuzzer targets over the portable logic, with ASan and UBSan. Each target
# runs for a short bounded time as a test; run it longer by hand for more.
set(KOVINARD_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs in the test command")
set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

kovinard_sources(portable_sources portable)
add_library(kovinard_portable_fuzz STATIC ${portable_sources}
  ${CMAKE_SOURCE_DIR}/receipt/native/utf8_to_shift_jis_iconv.cpp)
target_include_directories(kovinard_portable_fuzz PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kovinard_portable_fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined)

file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(source ${fuzz_targets})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${fuzz_flags})
  target_link_options(${name} PRIVATE ${fuzz_flags})
  target_link_libraries(${name} PRIVATE kovinard_portable_fuzz)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
  # New inputs go to a work folder; the seeds in the repository stay as they are.
  add_test(NAME fuzz.${name}
    COMMAND sh -c "mkdir -p '${work}' && exec \"$0\" \"$@\"" $<TARGET_FILE:${name}>
      -max_total_time=${KOVINARD_FUZZ_SECONDS} -timeout=10 -print_final_stats=1 ${work} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT ASAN_OPTIONS=detect_leaks=1)
endforeach()
