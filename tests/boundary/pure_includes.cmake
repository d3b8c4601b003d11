# Fails when a source of a pure target (one that links Qt Core only) includes a header of Qt Gui or
# Qt Widgets, in any spelling: <QWidget>, <QtWidgets/QWidget>, <QtWidgets>, "qpixmap.h",
# # include <QtGui/qimage.h>. The include paths of Qt Core and of Gui share one base folder, so the
# compiler alone would not notice.
#   cmake -DSOURCES=a.cpp;b.h -DQT_HEADERS=<folder holding QtCore, QtGui, QtWidgets> -P pure_includes.cmake
# With -DSELF_TEST=ON, SOURCES is one file whose include lines each end in a comment saying
# "forbidden" or "allowed", and the script checks that it tells them apart.

cmake_minimum_required(VERSION 3.21)

set(forbidden_modules QtGui QtWidgets QtOpenGL QtOpenGLWidgets QtSvg QtSvgWidgets QtPrintSupport)

# True when the included name is a header of a forbidden module.
function(is_forbidden name result)
  string(REGEX REPLACE "/.*$" "" first "${name}")
  if(first IN_LIST forbidden_modules)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  get_filename_component(base "${name}" NAME)
  if(NOT EXISTS "${QT_HEADERS}/QtCore/${base}")
    foreach(module IN LISTS forbidden_modules)
      if(EXISTS "${QT_HEADERS}/${module}/${base}")
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

if(NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
  message(FATAL_ERROR "no Qt headers in ${QT_HEADERS}")
endif()

set(problems 0)
foreach(source IN LISTS SOURCES)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    is_forbidden("${CMAKE_MATCH_1}" forbidden)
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
      message(SEND_ERROR "${source}: a pure source includes a Gui or Widgets header: ${line}")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()
if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include lines wrong")
endif()
list(LENGTH SOURCES count)
message(STATUS "${count} sources looked at")
