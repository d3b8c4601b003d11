# SPDX-License-Identifier: GPL-3.0-or-later
# Fills in the template of the software-centre metadata with the addresses a packager gives when
# configuring. A line that names an address not given is left out, and so is the whole
# <screenshots> element when no address is given for the screenshots: the metadata names no
# address that nobody looks after.
#   cmake -DTEMPLATE=FILE -DOUTPUT=FILE -DAPP_ID=ID [-DHOMEPAGE=URL] [-DBUG_TRACKER=URL]
#         [-DCONTACT=ADDRESS] [-DSCREENSHOTS=URL] -P metainfo.cmake

function(xml_text out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" text)
if(NOT SCREENSHOTS)
  string(REGEX REPLACE "\n *<screenshots>.*</screenshots>" "" text "${text}")
endif()
string(REGEX REPLACE "/+$" "" SCREENSHOTS "${SCREENSHOTS}")
set(SPARVEL_APP_ID "${APP_ID}")
foreach(name HOMEPAGE BUG_TRACKER CONTACT SCREENSHOTS)
  if(${name})
    xml_text(SPARVEL_${name} "${${name}}")
  else()
    string(REGEX REPLACE "\n[^\n]*@SPARVEL_${name}@[^\n]*" "" text "${text}")
  endif()
endforeach()
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUTPUT}.new" "${text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
