# SPDX-License-Identifier: GPL-3.0-or-later
# Makes po/sparvel.pot again from the texts of the desktop entry and the software-centre metadata
# that are translated: run from the top of the source tree, by the sparvel_pot target.
#   cmake -DXGETTEXT=PROGRAM -DVERSION=X.Y.Z -P packaging/pot.cmake

set(pot po/sparvel.pot)
set(common --from-code=UTF-8 --add-comments --package-name=Sparvel --package-version=${VERSION}
           "--copyright-holder=The Sparvel developers" --no-location --sort-output)
execute_process(COMMAND ${XGETTEXT} ${common} -o ${pot}.new tools/sparvel.desktop.in
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${XGETTEXT} ${common} --its=po/its/metainfo.its -j -o ${pot}.new
                        packaging/metainfo.xml.in
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${pot}.new text)
string(REGEX REPLACE "^# SOME DESCRIPTIVE TITLE\\.\n" "" text "${text}")
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\\\\n\"\n" "" text "${text}")
file(WRITE ${pot}
     "# SPDX-License-Identifier: GPL-3.0-or-later\n"
     "# The texts of Sparvel's desktop entry and software-centre metadata, to translate.\n"
     "${text}")
file(REMOVE ${pot}.new)
