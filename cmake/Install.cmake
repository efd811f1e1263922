# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Installs the desktop integration next to the programs and describes the
# two Debian packages that CPack builds from the same install rules: the
# window ("leafsmith", install component "window") and the command line
# ("leafsmith-markup", component "tool"), which needs neither Qt nor X, so
# that a server can install it alone.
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
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT window)
install(FILES "${LEAFSMITH_METAINFO_FILE}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT window)

foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/pictures/icons/hicolor/${size}x${size}/leafsmith.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${LEAFSMITH_APP_ID}.png"
            COMPONENT window)
endforeach()
# Any other size, a dock's zoom or a 4K launcher, scales the drawing itself.
install(FILES "${PROJECT_SOURCE_DIR}/resources/pictures/icons/hicolor/scalable/leafsmith.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${LEAFSMITH_APP_ID}.svg"
        COMPONENT window)

# Each Debian package carries its own copyright file.
install(FILES "${LEAFSMITH_PACKAGING_DIR}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/leafsmith" COMPONENT window)
install(FILES "${LEAFSMITH_PACKAGING_DIR}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/leafsmith-markup" COMPONENT tool)

# --- Debian packages ------------------------------------------------------

set(CPACK_PACKAGE_NAME "leafsmith")
set(CPACK_PACKAGE_VENDOR "Listok Workshop")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Listok Workshop <leafsmith@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://leafsmith.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Listok Workshop <leafsmith@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL window tool)
# The libraries come from each program's own links: Qt and PCRE2's 16-bit
# library (find and replace) for the window, the C library alone for the
# command line, which carries its C++ runtime and uchardet inside (libzip,
# opened on demand, is named below).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME "leafsmith")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION "editors")
# Qt's Russian translation is data, invisible to shlibdeps: without it the
# file dialog and the message boxes speak English in a Russian program.
# Nothing more: on Debian the X11 platform plugin ships with libqt6gui6
# itself, and a Wayland session runs the program through XWayland. The
# window does not run the command line; it only recommends it, so that an
# upgrade from the one package of earlier versions keeps both programs.
# The preview's EPUB export opens libzip only when it writes one, so no link
# shows it either. The memos' spelling links Hunspell (shlibdeps finds it too)
# and reads the Russian dictionary, which is data.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    "qt6-translations-l10n, ${LEAFSMITH_LIBZIP_PACKAGE}, libhunspell-1.7-0, hunspell-ru")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "leafsmith-markup")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME "leafsmith-markup")
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION "text")
# The export to EPUB opens libzip only when it writes one, so the program's
# links (and shlibdeps) do not show it; the package names it.
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${LEAFSMITH_LIBZIP_PACKAGE}")
# Earlier versions shipped the command line inside the window's package;
# the two packages of one version go together.
set(CPACK_DEBIAN_TOOL_PACKAGE_BREAKS "leafsmith (<< ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOL_PACKAGE_REPLACES "leafsmith (<< ${PROJECT_VERSION})")

# Each package's description: its first line is the package's summary, and
# CPack indents the rest the Debian way, an empty line becoming a paragraph
# break. A package-wide summary would be put above both; CPack takes IGNORE,
# a false value, for none.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY IGNORE)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "book markup for writers
Leafsmith turns the title, the author and the plain text of a book into
book markup: a centred header line with the title, the author line, and the
body with a line break tag before every line break. Toolbar buttons add line
break, block, font and image tags at the caret, and Save writes the result as
a windows-1251 text file. The interface is in Russian.

The same markup on the command line, for converting chapters in scripts, is
in the package leafsmith-markup.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "book markup for writers, on the command line
leafsmith-markup turns the title, the author and the plain text of a chapter
into the book markup of the Leafsmith editor, converting UTF-8 to
windows-1251, and writes the tags of its toolbar. It reads a file or
standard input and writes standard output or a file it replaces whole or not
at all; it needs neither Qt nor a display, for scripts and servers.")

include(CPack)
