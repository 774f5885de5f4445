# The Exec value of a desktop entry that runs `program`: the path quoted,
# with the characters that are special inside quotes escaped, and every
# backslash doubled once more for the entry's string syntax.
function(kismo_desktop_exec variable program)
  string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" quoted "${program}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(${variable} "\"${quoted}\"" PARENT_SCOPE)
endfunction()
