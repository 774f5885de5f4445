# The installed layout (GNUInstallDirs): programs in bin/, the component
# library and the window plugins in a private library folder, our data
# (fortunes, the machine-wide registry) under share/kismo, the default INI
# file under etc/xdg/kismo. The programs find the other places relative to
# their own folder, so an installed tree may be moved or staged (DESTDIR).
include(GNUInstallDirs)

set(KISMO_PRIVATE_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/kismo)
set(KISMO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kismo)
set(KISMO_CONFIG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/kismo)

function(kismo_relative_to_bin variable destination)
  if(IS_ABSOLUTE ${destination})
    set(full ${destination})
  else()
    set(full ${CMAKE_INSTALL_PREFIX}/${destination})
  endif()
  file(RELATIVE_PATH relative ${CMAKE_INSTALL_FULL_BINDIR} ${full})
  set(${variable} ${relative} PARENT_SCOPE)
endfunction()
kismo_relative_to_bin(KISMO_BIN_TO_PRIVATE_LIBRARIES ${KISMO_PRIVATE_LIBRARY_DIR})
kismo_relative_to_bin(KISMO_BIN_TO_DATA ${KISMO_DATA_DIR})
kismo_relative_to_bin(KISMO_BIN_TO_CONFIGURATION ${KISMO_CONFIG_DIR})
# The same places as compile definitions, for the code that finds them and
# its tests.
set(KISMO_INSTALLATION_PLACES
  "KISMO_BIN_TO_PRIVATE_LIBRARIES=\"${KISMO_BIN_TO_PRIVATE_LIBRARIES}\""
  "KISMO_BIN_TO_DATA=\"${KISMO_BIN_TO_DATA}\""
  "KISMO_BIN_TO_CONFIGURATION=\"${KISMO_BIN_TO_CONFIGURATION}\"")

# Installs a shared library that only Kismo's programs load (the component
# library, a window plugin) into the private library folder.
function(kismo_install_private_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${KISMO_PRIVATE_LIBRARY_DIR})
endfunction()
