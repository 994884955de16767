# Checks a shared library's binary interface: exactly the dynamic symbols
# EXPORTS, the SONAME, and optionally a NEEDED entry and the RUNPATH.
# cmake -DLIBRARY=path -DEXPORTS=a,b -DSONAME=name [-DNEEDED=name] [-DRUNPATH=path]
#       -P CheckLibraryInterface.cmake
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)

execute_process(COMMAND nm -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nexpected\n  ${expected}")
endif()

execute_process(COMMAND readelf -d "${LIBRARY}" OUTPUT_VARIABLE dynamic)
set(entries "Library soname: [${SONAME}]")
if(DEFINED NEEDED)
  list(APPEND entries "Shared library: [${NEEDED}]")
endif()
if(DEFINED RUNPATH)
  list(APPEND entries "Library runpath: [${RUNPATH}]")
endif()
foreach(entry IN LISTS entries)
  string(FIND "${dynamic}" "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} lacks the dynamic entry ${entry}:\n${dynamic}")
  endif()
endforeach()
message(STATUS "${LIBRARY}: ${exported}")
