# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian package through CPack: `cpack -G DEB` in the build tree, a package straight from any build
# (tests/e2e/package.sh checks it). debian/ holds the source package that packagers build with
# dpkg-buildpackage; both take the package's copyright, change log and lintian overrides from there.
# The runtime dependencies are derived from the libraries the binary links (dpkg-shlibdeps, from
# dpkg-dev); the platform plugin for Wayland is loaded at run time, so no linked library names it and
# it is listed by hand, in debian/control too.
set(CPACK_PACKAGE_NAME tonkaro)
set(CPACK_PACKAGE_VENDOR "Tonkaro")
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Tonkaro developers <tonkaro@tonkaro.org>")
endif()
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tonkaro.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse folders and hear wave files the moment you select them")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tonkaro is a small, fast desktop program for auditioning wave sound files.\n"
    "Pick a drive and a folder; selecting a wave file in the list, by mouse or\n"
    "keyboard, plays it at once. A file named on the command line or dropped\n"
    "onto the window is shown, selected and played.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's own revision: version 1.0.0-1 is the first package of release 1.0.0, whose entry in
# debian/changelog (changelog.Debian.gz) carries the same version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")

# What Debian wants beside the program: the copyright in its machine-readable format, the change log
# (compressed like the manual page) and the reasons for the lintian tags that do not apply. debhelper
# installs these itself, so debian/rules turns them off.
option(TONKARO_DEBIAN_FILES "Install the Debian copyright, change log and lintian overrides" ON)
if(TONKARO_DEBIAN_FILES)
    tonkaro_gzip(${CMAKE_SOURCE_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
    install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tonkaro)
    install(FILES ${CMAKE_SOURCE_DIR}/debian/tonkaro.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tonkaro)
endif()

include(CPack)
