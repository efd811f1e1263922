# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# The libzip the build compiles against: its <zip.h>, and the soname and
# Debian package of the very library that header belongs to. The EPUB
# export opens that soname at run time and the packages depend on that
# package, so neither may name another version's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)

find_library(LEAFSMITH_LIBZIP_FILE NAMES zip HINTS ${LIBZIP_LIBRARY_DIRS} REQUIRED)
find_program(LEAFSMITH_OBJDUMP NAMES objdump HINTS ${CMAKE_OBJDUMP} REQUIRED)
execute_process(COMMAND ${LEAFSMITH_OBJDUMP} -p ${LEAFSMITH_LIBZIP_FILE}
                OUTPUT_VARIABLE libzip_headers RESULT_VARIABLE libzip_status)
string(REGEX MATCH "SONAME +([^\n ]+)" libzip_soname_line "${libzip_headers}")
if(NOT libzip_status EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the soname of ${LEAFSMITH_LIBZIP_FILE}")
endif()
set(LEAFSMITH_LIBZIP_SONAME "${CMAKE_MATCH_1}")

# Debian names a shared library's package after its soname: libzip.so.4 is
# in libzip4 (a name ending in a digit takes a dash before the version).
string(REGEX MATCH "^(.+)\\.so\\.([0-9.]+)$" libzip_parts "${LEAFSMITH_LIBZIP_SONAME}")
if(NOT libzip_parts)
    message(FATAL_ERROR "unexpected libzip soname ${LEAFSMITH_LIBZIP_SONAME}")
endif()
set(libzip_stem "${CMAKE_MATCH_1}")
set(libzip_version "${CMAKE_MATCH_2}")
if(libzip_stem MATCHES "[0-9]$")
    set(LEAFSMITH_LIBZIP_PACKAGE "${libzip_stem}-${libzip_version}")
else()
    set(LEAFSMITH_LIBZIP_PACKAGE "${libzip_stem}${libzip_version}")
endif()
message(STATUS "libzip: ${LEAFSMITH_LIBZIP_SONAME}, Debian package ${LEAFSMITH_LIBZIP_PACKAGE}")
