# What both mingw-w64 toolchain files share: Debian's compilers of the posix
# thread model, resource compiler and IDL compiler for the target triplet
# KISMO_MINGW_TRIPLET, and libraries and headers found only in its own root.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KISMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KISMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KISMO_MINGW_TRIPLET}-windres)
set(KISMO_WIDL ${KISMO_MINGW_TRIPLET}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${KISMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
