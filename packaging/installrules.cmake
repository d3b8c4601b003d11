# SPDX-License-Identifier: GPL-3.0-or-later
# How Sparvel is installed and uninstalled; included by the top-level CMakeLists.txt before the
# folders whose files are installed.
#
# Every installed file is put in place by an install rule, so install_manifest.txt lists it. The
# folders those files go to are declared with them (sparvel_install, sparvel_install_program,
# sparvel_install_folder); at the start of an install, the folders among them and their parents
# below the prefix (the prefix included) that do not exist yet are noted in install_folders.cmake
# beside the manifest. The uninstall target removes the files of the manifest, then those of the
# noted folders that are left empty.
#
# The programs go where the system keeps games when the prefix is /usr, as the Debian package has
# it, and to the prefix's bin folder for any other prefix. The choice is made when installing, so
# that `cmake --install --prefix` and CPack are both honoured. Both lie one level below the
# prefix, so the launcher's relative paths hold for either.

set(SPARVEL_INSTALL_PLAN ${PROJECT_BINARY_DIR}/install_plan.cmake)
set(SPARVEL_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_folders.cmake)
set(SPARVEL_PROGRAM_DIR "\${SPARVEL_PROGRAM_DIR}")
set_property(GLOBAL PROPERTY SPARVEL_INSTALL_FOLDERS "")

# The first install rule: where the programs go, and which folders the install will make.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(SPARVEL_PROGRAM_DIR games)
  else()
    set(SPARVEL_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
  endif()
  include(\"${SPARVEL_INSTALL_PLAN}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/installfolders.cmake\")
  sparvel_note_new_folders(\"${SPARVEL_INSTALL_RECORD}\" \"\${SPARVEL_INSTALL_FOLDERS}\")
")

# Declares a folder below the prefix that the install puts files in (a relative path, which may
# be SPARVEL_PROGRAM_DIR).
function(sparvel_install_folder folder)
  set_property(GLOBAL APPEND PROPERTY SPARVEL_INSTALL_FOLDERS "${folder}")
endfunction()

# install(FILES|PROGRAMS ... DESTINATION folder ...), with the folder declared.
function(sparvel_install)
  list(FIND ARGN DESTINATION at)
  if(at LESS 0)
    message(FATAL_ERROR "sparvel_install without a DESTINATION")
  endif()
  math(EXPR at "${at} + 1")
  list(GET ARGN ${at} folder)
  sparvel_install_folder("${folder}")
  install(${ARGN})
endfunction()

# Installs the program of a target in `folder` (SPARVEL_PROGRAM_DIR when none is given). An
# install with stripping (`cmake --install --strip`, CPack) also drops the .comment and .note
# sections, which the compiler and the C library's start files leave even in a stripped program.
function(sparvel_install_program target)
  set(folder "${SPARVEL_PROGRAM_DIR}")
  if(ARGC GREATER 1)
    set(folder "${ARGV1}")
  endif()
  sparvel_install_folder("${folder}")
  install(TARGETS ${target} RUNTIME DESTINATION "${folder}")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  ")
endfunction()

# Once the whole project is read, the folders declared are written down for the first rule.
function(sparvel_write_install_plan)
  get_property(folders GLOBAL PROPERTY SPARVEL_INSTALL_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  file(CONFIGURE OUTPUT ${SPARVEL_INSTALL_PLAN}
       CONTENT "set(SPARVEL_INSTALL_FOLDERS \"@folders@\")\n" @ONLY)
endfunction()
cmake_language(DEFER CALL sparvel_write_install_plan)

# `cmake --build BUILD --target uninstall` (with sudo where the install needed it) removes what
# the last install from this build folder put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DRECORD=${SPARVEL_INSTALL_RECORD} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
