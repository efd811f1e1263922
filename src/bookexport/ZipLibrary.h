// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <zip.h>

// libzip, opened when an EPUB is written and not before: linked to the
// program, it and what it pulls in (the TLS and compression libraries) would
// be loaded at every start of the command line, which must start as fast as
// cat. Compiled against <zip.h>, so the functions keep their types.
namespace bookexport {

struct ZipLibrary
{
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_error_strerror) errorText = nullptr;
    decltype(&zip_strerror) archiveErrorText = nullptr;
    decltype(&zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&zip_source_buffer) sourceBuffer = nullptr;
    decltype(&zip_source_function) sourceFunction = nullptr;
    decltype(&zip_source_keep) sourceKeep = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_source_open) sourceOpen = nullptr;
    decltype(&zip_source_stat) sourceStat = nullptr;
    decltype(&zip_source_read) sourceRead = nullptr;
    decltype(&zip_source_close) sourceClose = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_file_add) fileAdd = nullptr;
    decltype(&zip_set_file_compression) setFileCompression = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_register_progress_callback_with_state) registerProgress = nullptr;
    decltype(&zip_register_cancel_callback_with_state) registerCancel = nullptr;
};

// The library, loaded on the first call and kept for the process. Throws
// ExportError naming the Debian package when it cannot be loaded.
const ZipLibrary &LoadZipLibrary();

// The soname of the libzip whose <zip.h> the build compiled against, and the
// Debian package that holds it ("libzip.so.4", "libzip4").
const char *ZipLibrarySoname();
const char *ZipLibraryPackage();

// Loads the library of that soname afresh, as LoadZipLibrary() loads
// ZipLibrarySoname(); for the message when it is missing.
ZipLibrary LoadZipLibraryNamed(const char *soname);

} // namespace bookexport
