# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has installed the files to package and before it packs them: the
# changelog in the package is signed by the package's maintainer, who may have been named only
# now, on cpack's command line.
file(READ "${CPACK_SPARVEL_CHANGELOG_IN}" text)
string(REPLACE "@SPARVEL_CHANGELOG_BY@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" text "${text}")
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_SPARVEL_CHANGELOG_GZ}")
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/changelog" "${text}")
file(REMOVE "${staged}")
execute_process(COMMAND gzip -9nc INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
                OUTPUT_FILE "${staged}" COMMAND_ERROR_IS_FATAL ANY)
