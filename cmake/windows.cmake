# The Windows build with mingw-w64: everything linked statically (the C++
# and thread runtimes too), so Kismo.exe and Zelnor.dll need no other DLL
# than the system's. GoogleTest is built from the sources Debian ships with
# its test package. Tests run under wine64 in the build folder's own prefix
# (tools/wine/wine-run.sh), never the user's ~/.wine.
add_link_options(-static -static-libgcc -static-libstdc++)
# The Windows headers' narrowest useful target: Windows 7 and later.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

enable_language(RC)

# Wine's IDL files and the type libraries they import, for widl.
set(KISMO_WINE_IDL /usr/include/wine/wine/windows CACHE PATH "Wine's IDL files (Debian: libwine-dev)")
set(KISMO_WINE_TYPE_LIBRARIES /usr/lib/x86_64-linux-gnu/wine/x86_64-windows
    CACHE PATH "Wine's type libraries (stdole2.tlb)")

set(KISMO_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KISMO_WINE_RUN} ${CMAKE_BINARY_DIR})

set(KISMO_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(EXISTS ${KISMO_GOOGLETEST_SOURCES}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${KISMO_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(GTest_FOUND TRUE)
endif()

# Makes the private Wine prefix once, before any test that runs a program.
add_test(NAME wine_prefix COMMAND ${KISMO_WINE_RUN} ${CMAKE_BINARY_DIR} cmd /c exit 0)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 600)

# A test that runs `command` (a Windows program, or a script that runs
# them through wine-run.sh) once the prefix exists. Wine is slow to start:
# the timeout is generous and no verdict depends on time. No test sees the
# desktop it was started from: Kismo.exe would show its windows there; the
# window's own test starts a screen of its own.
function(kismo_add_wine_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 900
    ENVIRONMENT "KISMO_BUILD_DIR=${CMAKE_BINARY_DIR};KISMO_SOURCE_DIR=${CMAKE_SOURCE_DIR};DISPLAY=;WAYLAND_DISPLAY=")
endfunction()
