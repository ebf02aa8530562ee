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
# The desktop entry, its icons and the AppStream metadata carry the
# application's id, org.rummix.Rummix: software centres match the metadata
# to the desktop entry by that name, and the entry names its icon by it.
set(RUMMIX_APP_ID org.rummix.Rummix)
install(FILES ${RUMMIX_PACKAGING}/${RUMMIX_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${RUMMIX_PACKAGING}/${RUMMIX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${RUMMIX_PACKAGING}/rummix.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${RUMMIX_APP_ID}.svg)
# rummix-48.png and rummix-128.png are rummix.svg drawn at 48 and 128 px:
#   rsvg-convert -w 48 -h 48 rummix.svg -o rummix-48.png
foreach(size 48 128)
  install(FILES ${RUMMIX_PACKAGING}/rummix-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${RUMMIX_APP_ID}.png)
endforeach()

# The manual pages and the changelog, compressed as Debian keeps them
# (gzip -9n: the same bytes on every build).
set(RUMMIX_COMPRESSED)
foreach(file rummix.1 rummix-find.1 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/${file}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -c ${RUMMIX_PACKAGING}/${file} > ${compressed}
    DEPENDS ${RUMMIX_PACKAGING}/${file} VERBATIM)
  list(APPEND RUMMIX_COMPRESSED ${compressed})
endforeach()
add_custom_target(rummix_gzipped_docs ALL DEPENDS ${RUMMIX_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/rummix.1.gz ${CMAKE_BINARY_DIR}/rummix-find.1.gz DESTINATION share/man/man1)
# The licence (machine-readable) and the history of the package.
install(FILES ${RUMMIX_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/rummix)

# The Debian package. Its library dependencies are found by dpkg-shlibdeps
# (Qt 6, the C++ runtime); the fonts of the results window and the desktop's
# opener for the browser, word processor and spreadsheet are named here.
set(CPACK_PACKAGE_NAME rummix)
set(CPACK_PACKAGE_VENDOR "Rummix developers")
set(CPACK_PACKAGE_CONTACT "Rummix developers <maintainers@rummix.org>")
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
