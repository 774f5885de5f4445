# The installed layout (GNUInstallDirs): programs in bin/, the component
# library and the window plugins in a private library folder, our data
# (fortunes, the machine-wide registry) under share/kismo, the default INI
# file under etc/xdg/kismo. The programs find the other places relative to
# their own folder, so an installed tree may be moved or staged (DESTDIR).
include(GNUInstallDirs)

set(KISMO_PRIVATE_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/kismo)
set(KISMO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kismo)
# Under the prefix's etc/, except for the system's own prefix /usr, whose
# configuration lives in /etc (found there through $XDG_CONFIG_DIRS).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(KISMO_CONFIG_DIR /etc/xdg/kismo)
else()
  set(KISMO_CONFIG_DIR ${CMAKE_INSTALL_SYSCONFDIR}/xdg/kismo)
endif()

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

# The files that name absolute places of the installation (the default INI
# file, the desktop entries, the fortune refresh script) are written when
# installing, for the prefix given then (`cmake --install --prefix P` may
# differ from the configured one), and the installed component library is
# registered in the installation's own registry. Both run after every other
# install rule: call this last.
function(kismo_install_finish)
  install(CODE "
    set(KISMO_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(KISMO_STAGING_DIR \"${CMAKE_BINARY_DIR}/install-files\")
    set(KISMO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(KISMO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(KISMO_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
    set(KISMO_PRIVATE_LIBRARY_DIR \"${KISMO_PRIVATE_LIBRARY_DIR}\")
    set(KISMO_DATA_DIR \"${KISMO_DATA_DIR}\")
    set(KISMO_CONFIG_DIR \"${KISMO_CONFIG_DIR}\")
    set(KISMO_INSTALLED_FORTUNE_DIR \"${KISMO_INSTALLED_FORTUNE_DIR}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/install_finish.cmake\")")
endfunction()

# Installs a shared library that only Kismo's programs load (the component
# library, a window plugin) into the private library folder.
function(kismo_install_private_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${KISMO_PRIVATE_LIBRARY_DIR})
  set_property(GLOBAL APPEND PROPERTY KISMO_PRIVATE_LIBRARIES ${target})
endfunction()

# kismo_programs: what running Kismo and installing it need, without any
# test: the programs, the private libraries, the build folder's registration,
# our indexed fortunes and the build's first kismo.ini. `make run` and the
# Debian package build only this.
function(kismo_add_programs_target)
  get_property(libraries GLOBAL PROPERTY KISMO_PRIVATE_LIBRARIES)
  add_custom_target(kismo_programs)
  add_dependencies(kismo_programs kismo kismo-regsvr kismo-dispcall kismo-fortune-index register_zelnor fortunes
                   kismo_ini ${libraries})
endfunction()
