# SPDX-License-Identifier: GPL-3.0-or-later
# Makes po/sparvel.pot again from the texts of the desktop entry and the software-centre metadata
# that are translated: run from the top of the source tree, by the sparvel_pot target.
#   cmake -DXGETTEXT=PROGRAM -DVERSION=X.Y.Z [-DPOT=FILE] -P packaging/pot.cmake
# POT is where it goes, po/sparvel.pot unless given (the tests make one elsewhere to compare).

set(pot po/sparvel.pot)
if(POT)
  set(pot "${POT}")
endif()
set(common --from-code=UTF-8 --add-comments --package-name=Sparvel --package-version=${VERSION}
           "--copyright-holder=The Sparvel developers" --no-location --sort-output)
execute_process(COMMAND ${XGETTEXT} ${common} -o ${pot}.new tools/sparvel.desktop.in
                COMMAND_ERROR_IS_FATAL ANY)
# The first run's header names the charset CHARSET, which the second warns about.
execute_process(COMMAND ${XGETTEXT} ${common} --its=po/its/metainfo.its -j -o ${pot}.new
                        packaging/metainfo.xml.in
                RESULT_VARIABLE failed ERROR_VARIABLE complaints)
if(failed)
  message(FATAL_ERROR "${complaints}")
endif()
file(READ ${pot}.new text)
string(REGEX REPLACE "^# SOME DESCRIPTIVE TITLE\\.\n" "" text "${text}")
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\\\\n\"\n" "" text "${text}")
file(WRITE ${pot}
     "# SPDX-License-Identifier: GPL-3.0-or-later\n"
     "# The texts of Sparvel's desktop entry and software-centre metadata, to translate.\n"
     "${text}")
file(REMOVE ${pot}.new)
