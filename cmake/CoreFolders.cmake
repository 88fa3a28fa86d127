# tarnwick_core_folders(VAR ROOT): the core's folders of the tree at ROOT, in
# link order, from ROOT/cmake/core-folders.txt (the first word of each row);
# a change of the list configures the build again.
function(tarnwick_core_folders var root)
  set(list_file ${root}/cmake/core-folders.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} rows REGEX "^[a-z]")
  set(folders)
  foreach(row ${rows})
    string(REGEX MATCH "^[^ ]+" folder "${row}")
    list(APPEND folders ${folder})
  endforeach()
  set(${var} ${folders} PARENT_SCOPE)
endfunction()
