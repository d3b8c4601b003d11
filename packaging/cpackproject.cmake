# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CPack before it makes a package. A Debian package needs a maintainer: the one given
# when configuring (SPARVEL_MAINTAINER), or `cpack -D CPACK_DEBIAN_PACKAGE_MAINTAINER="Name
# <address>"`. The package's changelog is signed by that maintainer (cpacksign.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  endif()
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    message(FATAL_ERROR "A Debian package needs a maintainer: configure with "
                        "-DSPARVEL_MAINTAINER=\"Name <address>\", or run cpack with "
                        "-D CPACK_DEBIAN_PACKAGE_MAINTAINER=\"Name <address>\".")
  endif()
  list(APPEND CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/cpacksign.cmake")
endif()
