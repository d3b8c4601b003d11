# SPDX-License-Identifier: GPL-3.0-or-later
# Run when installing: fills the Exec line of the translated desktop entry `entry` with the
# launcher's full path, writes the entry to `written` and installs it in `folder`, so that the
# install manifest lists it. A path of more than letters, digits and /._+- is quoted as the desktop
# entry format asks: \ " ` $ escaped within the quotes, then every \ doubled and % written %%.
function(sparvel_install_desktop_entry entry launcher written folder)
  if(NOT launcher MATCHES "^[A-Za-z0-9/._+-]+$")
    string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" launcher "${launcher}")
    string(REPLACE "\\" "\\\\" launcher "\"${launcher}\"")
    string(REPLACE "%" "%%" launcher "${launcher}")
  endif()
  file(READ "${entry}" text)
  string(REPLACE "@SPARVEL_LAUNCHER@" "${launcher}" text "${text}")
  file(WRITE "${written}" "${text}")
  file(INSTALL "${written}" DESTINATION "${folder}")
  # The install manifest is made from this list, which file(INSTALL) adds to in this scope.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
