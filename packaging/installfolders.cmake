# SPDX-License-Identifier: GPL-3.0-or-later
# Run by the first install rule: notes in RECORD which of the folders that the install puts files
# in, and of their parents below the prefix (the prefix included), do not exist yet, so that the
# uninstall target can take them away again once they are empty. Folders that an earlier install
# to the same place noted stay noted while they are there: installing twice and uninstalling once
# leaves none behind.

function(sparvel_note_new_folders record folders)
  set(destdir "$ENV{DESTDIR}")
  cmake_path(SET root NORMALIZE "${destdir}${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "(.)/+$" "\\1" root "${root}")

  set(made)
  if(EXISTS "${record}")
    include("${record}")
    if(SPARVEL_INSTALLED_DESTDIR STREQUAL destdir
       AND SPARVEL_INSTALLED_PREFIX STREQUAL CMAKE_INSTALL_PREFIX)
      foreach(folder IN LISTS SPARVEL_MADE_FOLDERS)
        if(IS_DIRECTORY "${folder}")
          list(APPEND made "${folder}")
        endif()
      endforeach()
    endif()
  endif()

  foreach(folder IN LISTS folders)
    cmake_path(SET path NORMALIZE "${root}/${folder}")
    string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
    while(NOT EXISTS "${path}")
      list(APPEND made "${path}")
      cmake_path(GET path PARENT_PATH parent)
      if(path STREQUAL root OR parent STREQUAL path OR parent STREQUAL "")
        break()
      endif()
      set(path "${parent}")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)

  string(CONCAT text
    "# The folders that the installs to this place made (written by installfolders.cmake).\n"
    "set(SPARVEL_INSTALLED_DESTDIR [==[${destdir}]==])\n"
    "set(SPARVEL_INSTALLED_PREFIX [==[${CMAKE_INSTALL_PREFIX}]==])\n"
    "set(SPARVEL_MADE_FOLDERS [==[${made}]==])\n")
  file(WRITE "${record}" "${text}")
endfunction()
