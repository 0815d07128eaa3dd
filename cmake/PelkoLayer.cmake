# Layers see only what they link.
#
# Nothing adds the source tree as an include directory. Each target gets an
# include root of its own in the build tree, holding links to its headers
# under their paths from the source root, so "document/pelkodoc.h" resolves
# only in targets that link pelkodoc, and plot/ cannot see plot/qt/. An
# include of a layer the target does not link is then a compile error.

# pelko_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <item>...)
# An item is a folder (every header directly in it, not in its subfolders)
# or one header, each given from the source root.
function(pelko_headers target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(item IN LISTS ARGN)
    if(item MATCHES "\\.h$")
      set(headers ${PROJECT_SOURCE_DIR}/${item})
    else()
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${item}/*.h)
    endif()
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(folder ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A quoted include found beside the including file would slip past the
# include roots ("qt/graphrender.h" from plot/, "../gui/x.h"): every quoted
# include must name its header by the path from the source root. Checked on
# every build in which a source file changed.
function(pelko_check_includes)
  # The project's folders are those with a CMakeLists.txt; build trees in
  # the source tree have none.
  file(GLOB folders CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/CMakeLists.txt)
  set(sources "")
  foreach(file IN LISTS folders)
    get_filename_component(folder ${file} DIRECTORY)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${folder}/*.h ${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE paths)
  set(list ${PROJECT_BINARY_DIR}/include_check.list)
  file(WRITE ${list} "${sources}")
  set(stamp ${PROJECT_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLIST=${list}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${paths} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the include paths"
    VERBATIM)
  add_custom_target(include_check ALL DEPENDS ${stamp})
endfunction()
