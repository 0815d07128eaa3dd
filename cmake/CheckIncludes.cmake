# cmake -DSOURCE_DIR=<root> -DLIST=<file naming the sources> -P CheckIncludes.cmake
# Fails when a quoted include does not name a header by its path from the
# source root (the engine's public header by "pelko/pelkolib.h").
file(READ ${LIST} sources)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
    if(path MATCHES "(^|/)\\.\\.?/" OR NOT (EXISTS ${SOURCE_DIR}/${path}
                                            OR EXISTS ${SOURCE_DIR}/engine/include/${path}))
      string(APPEND bad "  ${source}: \"${path}\"\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Includes must name the header by its path from the source root:\n${bad}")
endif()
