# The module-definition files of both sides of the host contract, written at
# configure time from the tables in host/host_contract.h, so that the exports
# and their ordinals have no second home.
set(kovinard_contract ${CMAKE_SOURCE_DIR}/host/host_contract.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kovinard_contract})
file(READ ${kovinard_contract} contract_text)

# The plug-in exports each entry point by its plain name and ordinal.
string(REGEX MATCHALL "X\\(APC[A-Za-z]+, [0-9]+, [0-9]+," entry_rows "${contract_text}")
set(plugin_def_text "LIBRARY Kovinard.dll\nEXPORTS\n")
foreach(row ${entry_rows})
  string(REGEX REPLACE "X\\((APC[A-Za-z]+), ([0-9]+), ([0-9]+)," "\\1;\\2;\\3" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 ordinal)
  list(GET fields 2 bytes)
  string(APPEND plugin_def_text "  ${name} = ${name}@${bytes} @${ordinal}\n")
endforeach()
set(kovinard_plugin_def ${CMAKE_BINARY_DIR}/Kovinard.def)
file(CONFIGURE OUTPUT ${kovinard_plugin_def} CONTENT "${plugin_def_text}")

# The stand-in exports each service function under the client's decorated
# name; kovinard_write_host_def(out [names left out...]).
string(REGEX MATCHALL "X\\(APA[A-Za-z]+, [0-9]+," host_rows "${contract_text}")
function(kovinard_write_host_def out)
  set(text "EXPORTS\n")
  foreach(row ${host_rows})
    string(REGEX REPLACE "X\\((APA[A-Za-z]+), ([0-9]+)," "\\1;\\2" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 bytes)
    if(NOT name IN_LIST ARGN)
      string(APPEND text "  _${name}@${bytes} = ${name}@${bytes}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}")
endfunction()
