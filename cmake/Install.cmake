# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules: the program, its desktop entry, AppStream metainfo and the themed icons, under the
# standard prefixes so that menus, "Open with" and software centres find them.
include(GNUInstallDirs)

set(TONKARO_APP_ID org.tonkaro.Tonkaro)

install(TARGETS tonkaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TONKARO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${TONKARO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# One PNG per size the generator draws, each into its own folder of the hicolor theme.
file(GLOB TONKARO_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/resources/icons ${CMAKE_SOURCE_DIR}/resources/icons/*)
foreach(size IN LISTS TONKARO_ICON_SIZES)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}/${TONKARO_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
