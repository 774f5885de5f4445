# Runs at the end of `cmake --install` (see kismo_install_finish): writes the
# files that name absolute places of this installation, for the prefix of
# this install, and registers the installed component library in the
# installation's registry. DESTDIR stages the tree; the files name the
# places without it.

# An install destination as an absolute path under the prefix.
function(kismo_full variable destination)
  if(IS_ABSOLUTE "${destination}")
    set(${variable} "${destination}" PARENT_SCOPE)
  else()
    set(${variable} "${CMAKE_INSTALL_PREFIX}/${destination}" PARENT_SCOPE)
  endif()
endfunction()

include("${KISMO_SOURCE_DIR}/cmake/desktop_exec.cmake")

kismo_full(bindir "${KISMO_BINDIR}")
kismo_full(our_fortunes "${KISMO_DATA_DIR}/fortunes")
set(FORTUNE_DIR "${KISMO_INSTALLED_FORTUNE_DIR}")
if(FORTUNE_DIR STREQUAL "")
  set(FORTUNE_DIR "${our_fortunes}")
endif()
kismo_desktop_exec(KISMO_DESKTOP_EXEC "${bindir}/kismo")
set(KISMO_OUR_FORTUNES "${our_fortunes}")
set(KISMO_FORTUNE_INDEX "${bindir}/kismo-fortune-index")

set(data "${KISMO_SOURCE_DIR}/data")
set(staged "${KISMO_STAGING_DIR}")
configure_file("${data}/kismo.ini.in" "${staged}/kismo.ini" @ONLY)
configure_file("${data}/desktop/kismo.desktop.in" "${staged}/kismo.desktop" @ONLY)
configure_file("${data}/desktop/kismo-autostart.desktop.in" "${staged}/autostart/kismo.desktop" @ONLY)
configure_file("${data}/refresh-fortunes.sh.in" "${staged}/refresh-fortunes" @ONLY)

kismo_full(config_dir "${KISMO_CONFIG_DIR}")
kismo_full(data_dir "${KISMO_DATA_DIR}")
kismo_full(applications "${KISMO_DATADIR}/applications")
kismo_full(libexec "${KISMO_LIBEXECDIR}/kismo")
file(INSTALL "${staged}/kismo.ini" DESTINATION "${config_dir}")
file(INSTALL "${staged}/kismo.desktop" DESTINATION "${applications}")
# Not active by itself: a user turns it on by copying it to ~/.config/autostart/.
file(INSTALL "${staged}/autostart/kismo.desktop" DESTINATION "${data_dir}/autostart")
file(INSTALL "${staged}/refresh-fortunes" DESTINATION "${libexec}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Register the component library machine-wide with the installed tool, then
# name the library at its final place rather than under DESTDIR.
cmake_path(SET final_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/$" "\\1" final_prefix "${final_prefix}")
set(staged_prefix "$ENV{DESTDIR}${final_prefix}")
cmake_path(ABSOLUTE_PATH staged_prefix NORMALIZE)
string(REGEX REPLACE "(.)/$" "\\1" staged_prefix "${staged_prefix}")
set(library "${staged_prefix}/${KISMO_PRIVATE_LIBRARY_DIR}/libzelnor.so")
set(regsvr "${staged_prefix}/${KISMO_BINDIR}/kismo-regsvr")
set(registry "${staged_prefix}/${KISMO_DATA_DIR}/registry.ini")
message(STATUS "Registering: ${library}")
execute_process(COMMAND "${regsvr}" --machine "${library}" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot register ${library} in ${registry}")
endif()
if(NOT staged_prefix STREQUAL final_prefix)
  file(READ "${registry}" entries)
  string(REPLACE "=${staged_prefix}/" "=${final_prefix}/" entries "${entries}")
  file(WRITE "${registry}" "${entries}")
endif()
