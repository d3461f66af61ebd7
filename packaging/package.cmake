# The Debian package: `cmake --build build --target package` (or `make
# package`) writes karvello_<version>_<arch>.deb into the build directory.
# Depends is worked out by dpkg-shlibdeps (from dpkg-dev) from the libraries
# the binary links, not written by hand.

# Debian keeps manual pages compressed; -n leaves the name and time out, so
# the same page gives the same bytes.
set(KARVELLO_MAN_PAGE ${CMAKE_BINARY_DIR}/karvello.1.gz)
add_custom_command(
  OUTPUT ${KARVELLO_MAN_PAGE}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/karvello.1 > ${KARVELLO_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/karvello.1
  VERBATIM)
add_custom_target(karvello_man_page ALL DEPENDS ${KARVELLO_MAN_PAGE})

install(FILES ${KARVELLO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(KARVELLO_MAINTAINER "KARVELLO maintainers <maintainers@users.noreply.c-seed-cb30e3f8.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count packet-radio BBS log traffic month by month")
set(CPACK_PACKAGE_DESCRIPTION
    "KARVELLO reads the activity logs of a packet-radio bulletin-board system\n"
    "(W0RLI, MBL313, MBL512), counts each month's traffic into eighteen counters,\n"
    "shows them live on a DOS-style windowed screen and appends CSV records to a\n"
    "report file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KARVELLO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
