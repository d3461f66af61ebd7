# What `cmake --install` puts in place and the Debian package holds:
# `cmake --build build --target package` (or `make package`) writes
# karvello_<version>-<revision>_<arch>.deb into the build directory. Depends
# is worked out by dpkg-shlibdeps (from dpkg-dev) from the libraries the
# binary links, and names by hand the libraries it loads when it needs them.

# The package's version is the top entry of its Debian changelog: the
# program's version and the package revision.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog KARVELLO_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT KARVELLO_CHANGELOG_TOP MATCHES "^karvello \\(([^-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: its first line is not 'karvello (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is at ${CMAKE_MATCH_1}, the program at ${PROJECT_VERSION}")
endif()
set(KARVELLO_PACKAGE_REVISION ${CMAKE_MATCH_2})

# Debian keeps manual pages and changelogs compressed; -n leaves the name and
# time out, so the same text gives the same bytes.
function(karvello_gzip source target)
  add_custom_command(
    OUTPUT ${target}
    COMMAND gzip -9 -n -c ${source} > ${target}
    DEPENDS ${source}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY KARVELLO_GZIPPED ${target})
endfunction()

foreach(page karvello.1 karvello-history.1 karvello.vxr.5)
  string(REGEX MATCH "[0-9]$" section ${page})
  karvello_gzip(${CMAKE_SOURCE_DIR}/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
karvello_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
get_property(gzipped GLOBAL PROPERTY KARVELLO_GZIPPED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
add_custom_target(karvello_documents ALL DEPENDS ${gzipped})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/karvello.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME karvello)
# What lintian is told to pass over, each with the reason in the file.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME karvello)

set(KARVELLO_MAINTAINER "The KARVELLO developers <developers@karvello.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KARVELLO_PACKAGE_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count packet-radio BBS log traffic month by month")
# One string: CPack indents each further line by a space, as the control file
# wants (a list of strings would join them with ';').
set(CPACK_PACKAGE_DESCRIPTION
    "KARVELLO reads the activity logs of a packet-radio bulletin-board system
(W0RLI, MBL313, MBL512, FBB and BPQ), counts each month's traffic into
eighteen counters, shows them live on a DOS-style windowed screen and
appends CSV records to a report file. 'karvello history' reads that report
back as a bulletin, CSV, JSON, an HTML page or a screen of charts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KARVELLO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive is loaded only when a log may be packed, ncursesw (with its
# terminfo library) only when the screen is shown, so dpkg-shlibdeps cannot
# see them in the binary: packaging/loaded-depends names them, with the
# versions it gave when they were linked (scripts/check-package.sh reads it too).
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/loaded-depends CPACK_DEBIAN_PACKAGE_DEPENDS LIMIT_COUNT 1)
set(CPACK_STRIP_FILES ON)
include(CPack)
