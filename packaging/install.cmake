# Installing Rummix as a Linux desktop program (cmake --install) and its
# Debian package (cpack -G DEB, or packaging/build-deb.sh).
#
# The program looks for the shipped files in <prefix>/share/rummix beside
# <prefix>/bin (installed_data_directory in src/core/app/program_dir.h), so
# these two places are fixed rather than taken from GNUInstallDirs.

install(TARGETS rummix rummix-find RUNTIME DESTINATION bin)

# Every file in dist/, whatever it holds, ships with the program.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/ DESTINATION share/rummix)

set(RUMMIX_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)
install(FILES ${RUMMIX_PACKAGING}/rummix.desktop DESTINATION share/applications)
install(FILES ${RUMMIX_PACKAGING}/rummix.svg DESTINATION share/icons/hicolor/scalable/apps)
# rummix-48.png is rummix.svg drawn at 48 px:
#   rsvg-convert -w 48 -h 48 rummix.svg -o rummix-48.png
install(FILES ${RUMMIX_PACKAGING}/rummix-48.png DESTINATION share/icons/hicolor/48x48/apps RENAME rummix.png)

# The manual page, compressed as Debian keeps them.
set(RUMMIX_MAN_PAGE ${CMAKE_BINARY_DIR}/rummix-find.1.gz)
add_custom_command(OUTPUT ${RUMMIX_MAN_PAGE}
  COMMAND gzip -9 -n -c ${RUMMIX_PACKAGING}/rummix-find.1 > ${RUMMIX_MAN_PAGE}
  DEPENDS ${RUMMIX_PACKAGING}/rummix-find.1 VERBATIM)
add_custom_target(rummix_man_page ALL DEPENDS ${RUMMIX_MAN_PAGE})
install(FILES ${RUMMIX_MAN_PAGE} DESTINATION share/man/man1)

# The Debian package. Its library dependencies are found by dpkg-shlibdeps
# (Qt 6, the C++ runtime); the fonts of the results window and the desktop's
# opener for the browser, word processor and spreadsheet are named here.
set(CPACK_PACKAGE_NAME rummix)
set(CPACK_PACKAGE_VENDOR "Rummix developers")
set(CPACK_PACKAGE_CONTACT "Rummix developers <rummix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds lines in large text files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Rummix shows every line (record) of a text file that holds up to three
search terms and not a fourth, in text, sentence or comma-delimited mode,
with forty favourite file buttons, results that can be copied to a target
file, printed or sent on, and web searches for the terms.

The package also holds rummix-find, the same search from a terminal.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils")
include(CPack)
