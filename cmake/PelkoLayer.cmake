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

# The layer table of README.md ("## Layout": a row per folder with its
# targets and the layers they link) against the targets as they are: a
# target that links a layer the table does not name for it or lists below
# it, or does not link one it names, stops the configuration. Called once
# every layer's target exists; targets of a row that this build does not
# make (the GUI off) are passed over. An edit of README.md configures again.
function(pelko_check_layout)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                              ${PROJECT_SOURCE_DIR}/README.md)
  file(STRINGS ${PROJECT_SOURCE_DIR}/README.md lines)
  set(in_layout FALSE)
  set(folders "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      set(in_layout FALSE)
      if(line STREQUAL "## Layout")
        set(in_layout TRUE)
      endif()
    elseif(in_layout AND line MATCHES "^\\| `([^`]+)/` \\| ([^|]+)\\|[^|]*\\|([^|]*)\\|$")
      set(folder ${CMAKE_MATCH_1})
      set(target_cell "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "[ ,()]+" ";" words "${CMAKE_MATCH_3}")
      string(REGEX MATCHALL "`[^`]+`" targets "${target_cell}")
      list(TRANSFORM targets REPLACE "`" "")
      list(APPEND folders ${folder})
      set(targets_${folder} ${targets})
      set(words_${folder} ${words})
    endif()
  endforeach()
  if(NOT folders)
    message(FATAL_ERROR "README.md has no layer table under \"## Layout\"")
  endif()
  foreach(folder IN LISTS folders)
    # The layers the table names: the words of the last cell that are layers.
    set(named "")
    foreach(word IN LISTS words_${folder})
      if(word IN_LIST folders)
        list(APPEND named ${word})
      endif()
    endforeach()
    set(linked "")
    set(made FALSE)
    set(all_made TRUE)
    foreach(target IN LISTS targets_${folder})
      if(NOT TARGET ${target})
        set(all_made FALSE)
        continue()
      endif()
      set(made TRUE)
      get_target_property(libraries ${target} LINK_LIBRARIES)
      foreach(library IN LISTS libraries)
        if(NOT TARGET ${library})
          continue()
        endif()
        get_target_property(imported ${library} IMPORTED)
        if(imported)
          continue()  # Qt, Eigen, the threads
        endif()
        get_target_property(dir ${library} SOURCE_DIR)
        file(RELATIVE_PATH from ${PROJECT_SOURCE_DIR} ${dir})
        if(from STREQUAL folder)
          continue()
        endif()
        if(NOT from IN_LIST folders)
          message(FATAL_ERROR "${target} links ${library} of ${from}/, which the layer table of "
                              "README.md does not list")
        endif()
        list(APPEND linked ${from})
      endforeach()
    endforeach()
    if(NOT made)
      continue()
    endif()
    list(FIND folders ${folder} at)
    foreach(from IN LISTS linked)
      list(FIND folders ${from} above)
      if(above GREATER at)
        message(FATAL_ERROR "${folder}/ links ${from}/, which the layer table of README.md lists "
                            "below it")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES named)
    list(REMOVE_DUPLICATES linked)
    list(SORT named)
    list(SORT linked)
    if(NOT all_made)
      # Some of the row's targets are not made: the others link no layer
      # the row does not name.
      foreach(from IN LISTS linked)
        if(NOT from IN_LIST named)
          message(FATAL_ERROR "README.md does not say ${folder}/ links ${from}/")
        endif()
      endforeach()
      continue()
    endif()
    if(NOT named STREQUAL linked)
      message(FATAL_ERROR "README.md says ${folder}/ links \"${named}\"; its targets link "
                          "\"${linked}\"")
    endif()
  endforeach()
endfunction()
