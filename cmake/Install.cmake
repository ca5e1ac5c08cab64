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

# Every rendition the generator draws (a PNG per size, the SVG for the rest), each into the folder
# of the hicolor theme that its own folder names.
file(GLOB TONKARO_ICONS RELATIVE ${CMAKE_SOURCE_DIR}/resources/icons
    ${CMAKE_SOURCE_DIR}/resources/icons/*/${TONKARO_APP_ID}.*)
foreach(icon IN LISTS TONKARO_ICONS)
    get_filename_component(folder ${icon} DIRECTORY)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${icon}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps)
endforeach()

# The manual page, installed compressed as gzip -9n makes it: at the highest level and with no name
# or time in the header, so that every build gives the same bytes. (Package.cmake, included after
# this file, compresses the change log the same way.)
function(tonkaro_gzip source target)
    execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
tonkaro_gzip(${CMAKE_SOURCE_DIR}/resources/tonkaro.1 ${CMAKE_BINARY_DIR}/tonkaro.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/tonkaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
