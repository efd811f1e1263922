// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ZipLibrary.h"

#include "BookExport.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

namespace bookexport {

namespace {

#if !defined(LEAFSMITH_LIBZIP_SONAME) || !defined(LEAFSMITH_LIBZIP_PACKAGE)
#error "the build must name the soname and package of the libzip it compiles against"
#endif

// Opens libzip at run time and fills a table of pointers to its functions, which callers use in
// place of linked symbols. LoadZipLibrary() keeps one table for the process behind a mutex and
// fills it through LoadZipLibraryNamed(), which opens the library and has Resolve() look up one
// function after another. A library that won't open and a function it lacks both end in an
// ExportError of the same problem kind, carrying the package to install.
template <typename Function>
void Resolve(void *handle, const char *soname, const char *name, Function &function)
{
    // The name is a plain string that the compiler can't check against the field: the cast below
    // takes its type from the field, so a mismatched pair would compile and call the wrong
    // function.
    void *symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        throw ExportError(ExportProblem::NoZipLibrary,
                          std::string("EPUB cannot be written: ") + soname + " lacks " + name +
                              "; install the Debian package " + LEAFSMITH_LIBZIP_PACKAGE,
                          LEAFSMITH_LIBZIP_PACKAGE);
    }
    // POSIX guarantees that a function's address survives the trip through
    // void *.
    function = reinterpret_cast<Function>(symbol);
}

} // namespace

const char *ZipLibrarySoname()
{
    return LEAFSMITH_LIBZIP_SONAME;
}

const char *ZipLibraryPackage()
{
    return LEAFSMITH_LIBZIP_PACKAGE;
}

ZipLibrary LoadZipLibraryNamed(const char *soname)
{
    // Kept for the process: libzip is never unloaded.
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() hands over its message once and then clears it, and it may return null, so it
        // is called a single time and its result kept.
        const char *why = dlerror();
        throw ExportError(ExportProblem::NoZipLibrary,
                          std::string("EPUB cannot be written without ") + soname +
                              " (install the Debian package " + LEAFSMITH_LIBZIP_PACKAGE + ")" +
                              (why != nullptr ? std::string(": ") + why : std::string()),
                          LEAFSMITH_LIBZIP_PACKAGE);
    }
    ZipLibrary library;
    // The first missing function throws out of here, so a caller gets a table with every pointer
    // set or none at all. A field added to ZipLibrary needs its own line here, or it stays null.
    Resolve(handle, soname, "zip_error_init", library.errorInit);
    Resolve(handle, soname, "zip_error_fini", library.errorFini);
    Resolve(handle, soname, "zip_error_strerror", library.errorText);
    Resolve(handle, soname, "zip_strerror", library.archiveErrorText);
    Resolve(handle, soname, "zip_source_buffer_create", library.sourceBufferCreate);
    Resolve(handle, soname, "zip_source_buffer", library.sourceBuffer);
    Resolve(handle, soname, "zip_source_function", library.sourceFunction);
    Resolve(handle, soname, "zip_source_keep", library.sourceKeep);
    Resolve(handle, soname, "zip_source_free", library.sourceFree);
    Resolve(handle, soname, "zip_source_open", library.sourceOpen);
    Resolve(handle, soname, "zip_source_stat", library.sourceStat);
    Resolve(handle, soname, "zip_source_read", library.sourceRead);
    Resolve(handle, soname, "zip_source_close", library.sourceClose);
    Resolve(handle, soname, "zip_open_from_source", library.openFromSource);
    Resolve(handle, soname, "zip_file_add", library.fileAdd);
    Resolve(handle, soname, "zip_set_file_compression", library.setFileCompression);
    Resolve(handle, soname, "zip_close", library.close);
    Resolve(handle, soname, "zip_discard", library.discard);
    Resolve(handle, soname, "zip_register_progress_callback_with_state", library.registerProgress);
    Resolve(handle, soname, "zip_register_cancel_callback_with_state", library.registerCancel);
    return library;
}

const ZipLibrary &LoadZipLibrary()
{
    static std::mutex mutex;
    static std::optional<ZipLibrary> library;
    // Held during the load too, so threads that arrive together wait for one load instead of each
    // starting their own.
    const std::lock_guard lock(mutex);
    // A failed load is tried again next time: the package may be installed
    // in between.
    if (!library) {
        // Assigned only once the load has returned: if it throws, the optional stays empty and the
        // next call gets here again.
        library = LoadZipLibraryNamed(ZipLibrarySoname());
    }
    // The reference outlives the lock, which holds because a filled table is never replaced or
    // reset.
    return *library;
}

} // namespace bookexport
