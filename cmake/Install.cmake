# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Installs the desktop integration next to the programs and describes the
# Debian package that CPack builds from the same install rules.
#
# The programs install themselves (src/ and tools/leafsmith-markup/); this
# file adds what a desktop needs to find, name and show Leafsmith, all under
# one application id so the menu entry, the software centre listing, the icon
# and the running window are matched to each other.

include(GNUInstallDirs)

set(LEAFSMITH_APP_ID "io.github.leafsmith.Leafsmith")
# The version record names the product version separately from the file
# version; the release notes speak of the product.
set(LEAFSMITH_PRODUCT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(LEAFSMITH_RELEASE_DATE "2026-12-16")

set(LEAFSMITH_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(LEAFSMITH_DESKTOP_FILE "${LEAFSMITH_PACKAGING_DIR}/${LEAFSMITH_APP_ID}.desktop")
set(LEAFSMITH_METAINFO_FILE "${PROJECT_BINARY_DIR}/packaging/${LEAFSMITH_APP_ID}.metainfo.xml")

configure_file("${LEAFSMITH_PACKAGING_DIR}/${LEAFSMITH_APP_ID}.metainfo.xml.in"
               "${LEAFSMITH_METAINFO_FILE}" @ONLY)

install(FILES "${LEAFSMITH_DESKTOP_FILE}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${LEAFSMITH_METAINFO_FILE}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/pictures/icons/hicolor/${size}x${size}/leafsmith.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${LEAFSMITH_APP_ID}.png")
endforeach()
# Any other size, a dock's zoom or a 4K launcher, scales the drawing itself.
install(FILES "${PROJECT_SOURCE_DIR}/resources/pictures/icons/hicolor/scalable/leafsmith.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${LEAFSMITH_APP_ID}.svg")

install(FILES "${LEAFSMITH_PACKAGING_DIR}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/leafsmith")

# --- Debian package -------------------------------------------------------

set(CPACK_PACKAGE_NAME "leafsmith")
set(CPACK_PACKAGE_VENDOR "Listok Workshop")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "book markup for writers")
set(CPACK_PACKAGE_CONTACT "Listok Workshop <leafsmith@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://leafsmith.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Listok Workshop <leafsmith@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from the programs' own links. Qt's Russian
# translation is data, invisible to shlibdeps: without it the file dialog and
# the message boxes speak English in a Russian program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Nothing more: on Debian the X11 platform plugin ships with libqt6gui6
# itself, and a Wayland session runs the program through XWayland.

# The long description; CPack puts the summary line above it and indents it
# the Debian way, an empty line becoming a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Leafsmith turns the title, the author and the plain text of a book into
book markup: a centred header line with the title, the author line, and the
body with a line break tag before every line break. Toolbar buttons add line
break, block, font and image tags at the caret, and Save writes the result as
a windows-1251 text file. The interface is in Russian.

The package also holds leafsmith-markup, the same markup on the command line
for converting chapters in scripts.")

include(CPack)
