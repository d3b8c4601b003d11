# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of FOLDER includes what the folder's rule forbids:
# - a header of one of the Qt MODULES, in any spelling: <QWidget>, <QtWidgets/QWidget>,
#   <QtWidgets>, "qpixmap.h", # include <QtGui/qimage.h>. The include paths of Qt Core and Qt Gui
#   share one base folder, so the compiler alone would not notice;
# - a header of a folder of the project (PROJECT/<folder>/...) that is not in ALLOWED.
#   cmake -DFOLDER=<folder> -DALLOWED=board;library -DMODULES=QtGui;QtWidgets
#         -DQT_HEADERS=<folder holding QtCore, QtGui, ...> -DPROJECT=<source top> -P includes.cmake
# Every C++ file below FOLDER is read, whichever target builds it. With -DSELF_TEST=ON every file
# of FOLDER is read, each of its include lines ends in a comment saying "forbidden" or "allowed",
# and the script checks that it tells them apart.

cmake_minimum_required(VERSION 3.21)

# True when the included name is a header of a forbidden Qt module.
function(is_forbidden_qt name result)
  string(REGEX REPLACE "/.*$" "" first "${name}")
  if(first IN_LIST MODULES)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  get_filename_component(base "${name}" NAME)
  if(NOT EXISTS "${QT_HEADERS}/QtCore/${base}")
    foreach(module IN LISTS MODULES)
      if(EXISTS "${QT_HEADERS}/${module}/${base}")
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# True when the included name is a header of a folder of the project outside ALLOWED.
function(is_forbidden_folder name result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT name MATCHES "^([^/]+)/")
    return()
  endif()
  set(first "${CMAKE_MATCH_1}")
  if(IS_DIRECTORY "${PROJECT}/${first}" AND NOT first IN_LIST ALLOWED)
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

if(NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
  message(FATAL_ERROR "no Qt headers in ${QT_HEADERS}")
endif()
if(NOT IS_DIRECTORY "${FOLDER}")
  message(FATAL_ERROR "no folder ${FOLDER}")
endif()
if(SELF_TEST)
  file(GLOB_RECURSE sources "${FOLDER}/*")
else()
  file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp" "${FOLDER}/*.h.in")
endif()

set(problems 0)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    is_forbidden_qt("${name}" forbidden)
    if(NOT forbidden)
      is_forbidden_folder("${name}" forbidden)
    endif()
    if(SELF_TEST)
      if(line MATCHES "forbidden")
        set(expected TRUE)
      else()
        set(expected FALSE)
      endif()
      if(NOT forbidden STREQUAL expected)
        message(SEND_ERROR "${source}: told wrongly (${forbidden}): ${line}")
        math(EXPR problems "${problems} + 1")
      endif()
    elseif(forbidden)
      message(SEND_ERROR "${source}: includes what its folder may not use: ${line}")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()
if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include lines wrong")
endif()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
message(STATUS "${count} files of ${FOLDER} looked at")
