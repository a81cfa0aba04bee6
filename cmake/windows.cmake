# Wine tier: the plug-in DLL, the stand-in host Almail.exe and the Wine tests,
# cross-compiled with mingw-w64 for 32-bit Windows and run under Wine.
add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 WIN32_LEAN_AND_MEAN)
add_compile_options(-Wall -Wextra -fexec-charset=CP932)
set(KOVINARD_BIN ${CMAKE_BINARY_DIR}/bin)
set(system_libs user32 gdi32 comctl32 comdlg32 oleaut32 kernel32)
set(static_runtime -static -static-libgcc -static-libstdc++)
include(cmake/contract_defs.cmake)

# The plug-in's code, linked by the DLL and by the white-box Wine tests.
add_library(kovinard_plugin STATIC ${kovinard_portable_sources} ${kovinard_win32_sources})
target_include_directories(kovinard_plugin PUBLIC ${CMAKE_SOURCE_DIR})
# Nothing in the plug-in throws or unwinds, so it carries no unwind tables:
# they would be a sixth of the DLL. Its code is optimised for size: the time
# of the work it does goes to the rich-edit control and the file system, and
# -O2 would make the DLL a fifth larger.
set(plugin_code_options -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables)
target_compile_options(kovinard_plugin PRIVATE ${kovinard_warnings} ${plugin_code_options})
target_link_libraries(kovinard_plugin PUBLIC ${system_libs})

add_library(Kovinard SHARED frame/dll_main_win.cpp frame/dll_runtime_win.cpp ${kovinard_plugin_def}
  dialog/Kovinard.rc)
set_target_properties(Kovinard PROPERTIES PREFIX "" OUTPUT_NAME Kovinard
  RUNTIME_OUTPUT_DIRECTORY ${KOVINARD_BIN})
target_compile_options(Kovinard PRIVATE ${kovinard_warnings} ${plugin_code_options})
target_link_libraries(Kovinard PRIVATE kovinard_plugin)
target_link_options(Kovinard PRIVATE ${static_runtime} -Wl,--no-insert-timestamp)

# The rule checker as a Windows console program.
add_executable(rulecheck ${rulecheck_sources} rulecheck/rulecheck_main.cpp rulecheck/rulecheck_version.rc)
target_compile_options(rulecheck PRIVATE ${kovinard_warnings})
set_target_properties(rulecheck PROPERTIES OUTPUT_NAME kovinard-rulecheck
  RUNTIME_OUTPUT_DIRECTORY ${KOVINARD_BIN})
target_link_libraries(rulecheck PRIVATE kovinard_plugin)
target_link_options(rulecheck PRIVATE ${static_runtime})

# The release as users get it, made by tools/package.sh into release/, and
# unpacked again beside it so that tests run what the zip holds.
file(STRINGS ${CMAKE_SOURCE_DIR}/frame/version.h version_line REGEX "KOVINARD_VERSION_TEXT")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" kovinard_version "${version_line}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/frame/version.h)
set(release_folder ${CMAKE_BINARY_DIR}/release)
set(release_zip ${release_folder}/Kovinard-${kovinard_version}.zip)
add_custom_command(OUTPUT ${release_zip} ${release_folder}/unpacked/kovinard-rulecheck.exe
  COMMAND ${CMAKE_SOURCE_DIR}/tools/package.sh ${release_folder} ${KOVINARD_BIN}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_folder}/unpacked
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_folder}/unpacked
  COMMAND ${CMAKE_COMMAND} -E chdir ${release_folder}/unpacked ${CMAKE_COMMAND} -E tar xf ${release_zip}
  DEPENDS Kovinard rulecheck ${CMAKE_SOURCE_DIR}/tools/package.sh ${CMAKE_SOURCE_DIR}/tools/make_guide.py
    ${CMAKE_SOURCE_DIR}/docs/guide.txt ${CMAKE_SOURCE_DIR}/assets/Kovinard.bmp
    ${CMAKE_SOURCE_DIR}/settings/settings_store.h ${CMAKE_SOURCE_DIR}/frame/plugin_texts.h
    ${CMAKE_SOURCE_DIR}/dialog/mail_trial_texts.h
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_custom_target(release_zip ALL DEPENDS ${release_zip})

# GoogleTest from Debian's sources.
set(gtest_root /usr/src/googletest/googletest)
add_library(gtest_win STATIC ${gtest_root}/src/gtest-all.cc)
# Its custom header (first on the path) stands in for what the win32 thread
# model's C++ library lacks.
target_include_directories(gtest_win BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/wine_support/gtest_custom)
target_include_directories(gtest_win PUBLIC ${gtest_root}/include PRIVATE ${gtest_root})
target_compile_options(gtest_win PRIVATE -w)

# The stand-in host. Its executables are all named Almail.exe, each in a folder
# of its own, since the plug-in binds to the module of that name.
add_library(standin_host STATIC testhost/call_log.cpp testhost/folder_window.cpp
  testhost/host_exports.cpp testhost/host_windows.cpp testhost/mail_store.cpp
  testhost/plugin_client.cpp testhost/rtf_mail.cpp testhost/screenshot.cpp testhost/send_window.cpp
  testhost/view_window.cpp)
target_include_directories(standin_host PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(standin_host PRIVATE ${kovinard_warnings})
target_link_libraries(standin_host PUBLIC ${system_libs} shlwapi)
set(standin_def ${CMAKE_BINARY_DIR}/Almail.def)
kovinard_write_host_def(${standin_def})
set(standin_def_nojis ${CMAKE_BINARY_DIR}/Almail_nojis.def)
kovinard_write_host_def(${standin_def_nojis} APAJisToSjis)

# kovinard_host_exe(target folder def sources...): an Almail.exe in its folder,
# with the plug-in DLL copied beside it and the default picture under assets\
# (not beside the exe: a bare file name is also looked for in the exe's folder).
function(kovinard_host_exe target folder def)
  add_executable(${target} ${ARGN})
  target_compile_options(${target} PRIVATE ${kovinard_warnings})
  # The .def gives the exe the client's decorated export names.
  target_link_options(${target} PRIVATE ${def})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Almail
    RUNTIME_OUTPUT_DIRECTORY ${folder})
  target_link_libraries(${target} PRIVATE standin_host)
  target_link_options(${target} PRIVATE ${static_runtime})
  # The copies are their own outputs, so that a rebuilt DLL reaches every
  # folder even when the exe itself has nothing to relink.
  set(copies ${folder}/assets/Kovinard.bmp)
  add_custom_command(OUTPUT ${folder}/assets/Kovinard.bmp
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/Kovinard.bmp
      ${folder}/assets/Kovinard.bmp
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/Kovinard.bmp)
  if(NOT folder STREQUAL KOVINARD_BIN)
    list(APPEND copies ${folder}/Kovinard.dll)
    add_custom_command(OUTPUT ${folder}/Kovinard.dll
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Kovinard> ${folder}/Kovinard.dll
      DEPENDS Kovinard)
  endif()
  add_custom_target(${target}_plugin_copy ALL DEPENDS ${copies})
  add_dependencies(${target} ${target}_plugin_copy)
endfunction()

kovinard_host_exe(almail_demo ${KOVINARD_BIN} ${standin_def} ${CMAKE_SOURCE_DIR}/testhost/demo_main.cpp)
# The client's own folder holds the picture beside the plug-in.
add_custom_command(TARGET almail_demo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/Kovinard.bmp
    ${KOVINARD_BIN}/Kovinard.bmp)
# A client that lacks one service function. Its Almail.exe is here a library
# that a small program loads first, so that the module's reference count is a
# real one (a process's own exe is pinned) and the program can read it before
# and after the plug-in's refused attach.
set(nojis_folder ${CMAKE_BINARY_DIR}/nojis)
add_library(almail_nojis SHARED ${standin_def_nojis})
set_target_properties(almail_nojis PROPERTIES PREFIX "" OUTPUT_NAME Almail SUFFIX .exe
  RUNTIME_OUTPUT_DIRECTORY ${nojis_folder} LINKER_LANGUAGE CXX)
target_link_libraries(almail_nojis PRIVATE standin_host)
target_link_options(almail_nojis PRIVATE ${static_runtime})
add_executable(refusal testhost/refusal_main.cpp)
set_target_properties(refusal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${nojis_folder})
target_link_libraries(refusal PRIVATE ntdll)
target_link_options(refusal PRIVATE ${static_runtime})
add_custom_command(OUTPUT ${nojis_folder}/Kovinard.dll
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Kovinard> ${nojis_folder}/Kovinard.dll
  DEPENDS Kovinard)
add_custom_target(refusal_plugin_copy ALL DEPENDS ${nojis_folder}/Kovinard.dll)
add_dependencies(refusal almail_nojis refusal_plugin_copy)

include(GoogleTest)
file(GLOB wine_support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine_support/*.cpp)
# Black-box tests: the real DLL loaded into the stand-in host.
file(GLOB wine_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
# The soak, whose short form is a Wine test and whose full form a benchmark.
file(GLOB soak_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/wine/soak/*.cpp)
kovinard_host_exe(wine_tests ${CMAKE_BINARY_DIR}/wine-tests ${standin_def} ${wine_tests} ${wine_support}
  ${soak_sources})
target_link_libraries(wine_tests PRIVATE gtest_win version)
target_compile_definitions(wine_tests PRIVATE KOVINARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(wine_tests refusal rulecheck release_zip)
# Each test program runs on a display and a Wine desktop of its own, so that
# tests running at once never share focus, cursor or screen.
set(wine_test_runner ${CMAKE_SOURCE_DIR}/cmake/wine-test-run.sh)
set_target_properties(wine_tests PROPERTIES CROSSCOMPILING_EMULATOR ${wine_test_runner})
gtest_discover_tests(wine_tests TEST_PREFIX "wine." DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/wine-tests
  PROPERTIES TIMEOUT 120)

# White-box tests: the plug-in's code linked into the stand-in host, for the
# Win32 glue that no entry point shows directly.
file(GLOB wine_whitebox_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine_whitebox/*.cpp)
if(wine_whitebox_tests)
  kovinard_host_exe(wine_whitebox_tests ${CMAKE_BINARY_DIR}/wine-whitebox ${standin_def}
    ${wine_whitebox_tests} ${wine_support} ${kovinard_generated}/receipt/cp932_expected.h)
  target_link_libraries(wine_whitebox_tests PRIVATE gtest_win kovinard_plugin)
  target_compile_definitions(wine_whitebox_tests PRIVATE KOVINARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(wine_whitebox_tests PROPERTIES CROSSCOMPILING_EMULATOR ${wine_test_runner})
  gtest_discover_tests(wine_whitebox_tests TEST_PREFIX "wine_whitebox." DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/wine-whitebox
    PROPERTIES TIMEOUT 120)
endif()

# Benchmarks that need real controls run inside the stand-in host too.
file(GLOB wine_benchmarks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/wine/*.cpp)
foreach(source ${wine_benchmarks})
  get_filename_component(name ${source} NAME_WE)
  kovinard_host_exe(${name} ${CMAKE_BINARY_DIR}/bench/${name} ${standin_def} ${source})
endforeach()
target_sources(soak_bench PRIVATE ${soak_sources})

# The DLL as released: its size and its imports against what Windows XP SP3's
# system DLLs export.
add_test(NAME release.dll_size_and_imports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/check_release_dll.sh $<TARGET_FILE:Kovinard>)
# The user's guide as released: plain text for Notepad.
add_test(NAME release.guide
  COMMAND ${CMAKE_SOURCE_DIR}/tests/guide/check_release_guide.sh ${CMAKE_SOURCE_DIR}/docs/guide.txt)
