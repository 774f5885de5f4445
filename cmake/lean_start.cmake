# What the programs and the libraries they load link so that a start costs
# little. The C++ runtime is linked into each of them: a start then maps and
# relocates no libstdc++.so and libgcc_s.so, which costs more than the hidden
# mode's whole draw. Each keeps its copy of the runtime to itself
# (--exclude-libs names the runtime's archives only, so what our own code
# exports stays exported): only C functions and plain structures cross
# between the program and the component, and the window plugins, built here
# with the same compiler, share no state of the runtime with the program.
# Relative relocations are packed (DT_RELR) where the linker can: fewer
# bytes for the dynamic linker to read. Binding stays lazy: binding every
# symbol at start costs a short run more than it saves.
# Sanitizer and fuzz builds keep the shared runtime their tools expect.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" KISMO_LINKER_PACKS_RELOCATIONS)

function(kismo_lean_start)
  if(KISMO_SANITIZE OR KISMO_FUZZ OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  set(options -static-libstdc++ -static-libgcc LINKER:--exclude-libs,libstdc++.a:libgcc.a:libgcc_eh.a)
  if(KISMO_LINKER_PACKS_RELOCATIONS)
    list(APPEND options LINKER:-z,pack-relative-relocs)
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_link_options(${target} PRIVATE ${options})
    endif()
  endforeach()
endfunction()
