# Writes TARGET from TEMPLATE (with @FORTUNE_DIR@ filled in) unless TARGET
# already exists.
if(NOT EXISTS "${TARGET}")
  configure_file("${TEMPLATE}" "${TARGET}" @ONLY)
  message(STATUS "Wrote ${TARGET}")
endif()
