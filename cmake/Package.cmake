# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian package through CPack: `cpack -G DEB` in the build tree. The runtime dependencies are derived
# from the libraries the binary links (dpkg-shlibdeps, from dpkg-dev); the platform plugin for Wayland
# is loaded at run time, so no linked library names it and it is listed by hand.
set(CPACK_PACKAGE_NAME tonkaro)
set(CPACK_PACKAGE_VENDOR "Tonkaro")
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Tonkaro developers <maintainers@tonkaro.org>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse folders and hear wave files the moment you select them")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tonkaro is a small, fast desktop program for auditioning wave sound files.\n"
    "Pick a drive and a folder; selecting a wave file in the list, by mouse or\n"
    "keyboard, plays it at once. A file named on the command line or dropped\n"
    "onto the window is shown, selected and played.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")

include(CPack)
