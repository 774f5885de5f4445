# Zelnor.dll: the same object over the same server core, hosted by the
# platform's COM. widl compiles zelnor.idl into the type library that the
# DLL carries as its resource TYPELIB 1 beside its version block; the
# module-definition file names the four exports.
set(KISMO_ZELNOR_TYPE_LIBRARY ${CMAKE_CURRENT_BINARY_DIR}/zelnor.tlb)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(widl_target --win64)
else()
  set(widl_target --win32)
endif()
add_custom_command(OUTPUT ${KISMO_ZELNOR_TYPE_LIBRARY}
  COMMAND ${KISMO_WIDL} ${widl_target} -I${KISMO_WINE_IDL} -L${KISMO_WINE_TYPE_LIBRARIES}
          -t -o ${KISMO_ZELNOR_TYPE_LIBRARY} ${CMAKE_CURRENT_SOURCE_DIR}/zelnor.idl
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/zelnor.idl
  COMMENT "Compiling Zelnor's type library"
  VERBATIM)
configure_file(zelnor.rc.in ${CMAKE_CURRENT_BINARY_DIR}/zelnor.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/zelnor.rc PROPERTIES OBJECT_DEPENDS ${KISMO_ZELNOR_TYPE_LIBRARY})

add_library(zelnor SHARED fortune_object.cpp zelnor_exports.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/zelnor.rc zelnor.def)
target_link_libraries(zelnor PRIVATE zelnor_core kismo_hosting)
target_link_options(zelnor PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
set_target_properties(zelnor PROPERTIES PREFIX "" OUTPUT_NAME Zelnor)

# A late-bound client of our own, and Wine's script host, over the DLL as
# regsvr32 registers it in the private prefix.
kismo_add_gtest(zelnor_com_tests SOURCES zelnor_com_test.cpp LIBS kismo_hosting kismo_testing version)
add_dependencies(zelnor_com_tests zelnor)
set_tests_properties(zelnor_com_tests PROPERTIES RESOURCE_LOCK zelnor_registration)
