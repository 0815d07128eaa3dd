# cmake -DDIRS=<folders> [-DINSTALL_FROM=<build tree>] [-DOWN_FOLDER=<folders>]
#       -P CheckRunpath.cmake
# Fails when a program or shared object under DIRS has an RPATH or RUNPATH entry that the
# loader would take relative to the working folder: an empty entry (the
# loader reads it as ".") or one that starts neither with "/" nor with
# $ORIGIN. Started from a folder holding a file named like a library, such
# a program would load that file. With INSTALL_FROM, the build tree is
# installed into DIRS (one folder) first, so the installed files are checked.
# Files directly in OWN_FOLDER may only look in their own folder ($ORIGIN):
# a copy of one elsewhere (a folder in /tmp) must not load what lies beside
# that folder.
if(INSTALL_FROM)
  file(REMOVE_RECURSE ${DIRS})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL_FROM} --prefix ${DIRS}
                  RESULT_VARIABLE installed OUTPUT_QUIET)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install ${INSTALL_FROM} failed")
  endif()
endif()

set(files "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE found LIST_DIRECTORIES false ${dir}/*)
  list(APPEND files ${found})
endforeach()
set(bad "")
set(checked 0)
foreach(file IN LISTS files)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  # An ELF executable (type 2) or shared object (3); object files have no
  # search path.
  file(READ ${file} header LIMIT 18 HEX)
  if(NOT header MATCHES "^7f454c46.*0[23]00$")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE read)
  if(NOT read EQUAL 0)
    string(APPEND bad "  ${file}: readelf failed\n")
    continue()
  endif()
  string(REGEX MATCHALL "Library r(un)?path: \\[[^]\n]*\\]" paths "${dynamic}")
  foreach(path IN LISTS paths)
    string(REGEX REPLACE "^[^[]*\\[(.*)\\]$" "\\1" value "${path}")
    # Each ":" separates an entry; foreach keeps the empty ones.
    string(REPLACE ":" ";" entries "${value}")
    if(value STREQUAL "")
      string(APPEND bad "  ${file}: \"\"\n")
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    set(own FALSE)
    foreach(dir IN LISTS OWN_FOLDER)
      if(folder STREQUAL dir)
        set(own TRUE)
      endif()
    endforeach()
    foreach(entry IN LISTS entries)
      if(NOT entry MATCHES "^(/|\\$ORIGIN|\\$\\{ORIGIN\\})" OR
         (own AND NOT entry MATCHES "^(\\$ORIGIN|\\$\\{ORIGIN\\})(/\\.)*/?$"))
        string(APPEND bad "  ${file}: \"${value}\"\n")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "No program or shared object found under ${DIRS}")
endif()
if(bad)
  message(FATAL_ERROR "Library search paths relative to the working folder, or beyond "
                      "the file's own folder:\n${bad}")
endif()
message(STATUS "${checked} ELF files, no search path relative to the working folder")
