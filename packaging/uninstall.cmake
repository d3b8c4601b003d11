# SPDX-License-Identifier: GPL-3.0-or-later
# The uninstall target: removes what the last install from this build folder put in place. Each
# file that MANIFEST (install_manifest.txt) lists goes, below the DESTDIR that install had; then
# each folder that RECORD notes as made by the install goes too, the deepest first, when it is
# left empty. A folder that holds anything else, such as a user's own library, stays.
#   cmake -DMANIFEST=FILE -DRECORD=FILE -P uninstall.cmake

if(NOT EXISTS "${MANIFEST}")
  message(STATUS "Nothing to uninstall: this build folder has installed nothing since its last "
                 "uninstall.")
  return()
endif()

# Without the record it is not known below which DESTDIR the files of the manifest went.
if(NOT EXISTS "${RECORD}")
  message(FATAL_ERROR "${RECORD} is missing, so it is not known where the files listed in "
                      "${MANIFEST} were put; remove them by hand.")
endif()
include("${RECORD}")
if(SPARVEL_INSTALLED_DESTDIR MATCHES "/_CPack_Packages/")
  message(STATUS "The last install from this build folder was cpack's, into its staging folder "
                 "${SPARVEL_INSTALLED_DESTDIR}; that is what is removed.")
endif()

file(STRINGS "${MANIFEST}" files)
set(kept)
foreach(file IN LISTS files)
  set(path "${SPARVEL_INSTALLED_DESTDIR}${file}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    list(APPEND kept "${path}")
  elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      list(APPEND kept "${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()

# A folder sorts before everything in it, so the reverse order empties the deepest first.
set(folders ${SPARVEL_MADE_FOLDERS})
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    # rmdir removes a folder only when it is empty, also when something is put in it meanwhile.
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      message(STATUS "Removing folder: ${folder}")
    endif()
  endif()
endforeach()

if(kept)
  list(JOIN kept "\n  " kept)
  message(FATAL_ERROR "These could not be removed (the list of installed files is kept, so that "
                      "uninstall can be run again):\n  ${kept}")
endif()
file(REMOVE "${MANIFEST}" "${RECORD}")
