// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ZipArchive.h"

#include "BookExport.h"
#include "ByteSink.h"
#include "Spool.h"
#include "ZipLibrary.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace bookexport {

namespace {

// Deflate's fastest level: a book's text shrinks to a fifth or a sixth of
// its size at it, and the usual level takes five times as long (over a
// second for every 30 MiB here) to make the file a third smaller.
constexpr zip_uint32_t kCompressionLevel = 1;

// Owns the buffer source the archive is written into.
class BufferSource
{
public:
    explicit BufferSource(const ZipLibrary &zip)
        : m_zip(zip)
    {
        zip_error_t error;
        m_zip.errorInit(&error);
        m_source = m_zip.sourceBufferCreate(nullptr, 0, 0, &error);
        if (m_source == nullptr) {
            const std::string why = m_zip.errorText(&error);
            m_zip.errorFini(&error);
            throw ExportError(ExportProblem::ArchiveFailed, "EPUB cannot be made: " + why);
        }
        m_zip.errorFini(&error);
    }
    ~BufferSource() { m_zip.sourceFree(m_source); }
    BufferSource(const BufferSource &) = delete;
    BufferSource &operator=(const BufferSource &) = delete;

    zip_source_t *get() const { return m_source; }

    // Hands the archive written into the buffer to `out`, a part at a
    // time: the archive is never copied whole.
    void copyTo(ByteSink &out) const
    {
        if (m_zip.sourceOpen(m_source) != 0) {
            throw ExportError(ExportProblem::ArchiveFailed, "EPUB cannot be read back from memory");
        }
        std::string part(std::size_t{1} << 20, '\0');
        std::uint64_t total = 0;
        while (true) {
            const zip_int64_t read = m_zip.sourceRead(m_source, part.data(), part.size());
            if (read <= 0) {
                m_zip.sourceClose(m_source);
                if (read < 0 || total == 0) {
                    throw ExportError(ExportProblem::ArchiveFailed,
                                      "EPUB cannot be read back from memory");
                }
                return;
            }
            total += static_cast<std::uint64_t>(read);
            out.write(std::string_view(part.data(), static_cast<std::size_t>(read)));
        }
    }

private:
    const ZipLibrary &m_zip;
    zip_source_t *m_source = nullptr;
};

// A stretch of a spool, read by libzip as it compresses.
struct SpoolStretch
{
    const Spool *spool;
    std::uint64_t offset;
    std::uint64_t length;
    std::uint64_t at = 0;
    int systemError = 0;
};

zip_int64_t ReadSpoolStretch(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *stretch = static_cast<SpoolStretch *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        stretch->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t wanted = std::min<std::uint64_t>(length, stretch->length - stretch->at);
        const std::int64_t read = stretch->spool->readAt(stretch->offset + stretch->at,
                                                         static_cast<char *>(data), wanted);
        if (read < 0) {
            stretch->systemError = errno;
            return -1;
        }
        stretch->at += static_cast<std::uint64_t>(read);
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        *stat = zip_stat_t{};
        stat->valid = ZIP_STAT_SIZE;
        stat->size = stretch->length;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
        // libzip's error and the system's, as two ints.
        auto *codes = static_cast<int *>(data);
        codes[0] = ZIP_ER_READ;
        codes[1] = stretch->systemError;
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE:
        delete stretch;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        return -1;
    }
}

} // namespace

std::string ZipInMemory(const std::vector<ZipEntry> &entries, const ExportProgress *progress)
{
    StringSink out;
    WriteZip(entries, out, progress);
    return std::move(out.bytes());
}

void WriteZip(const std::vector<ZipEntry> &entries, ByteSink &out, const ExportProgress *progress)
{
    const ZipLibrary &zip = LoadZipLibrary();
    BufferSource buffer(zip);

    zip_error_t error;
    zip.errorInit(&error);
    zip_t *archive = zip.openFromSource(buffer.get(), ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        const std::string why = zip.errorText(&error);
        zip.errorFini(&error);
        throw ExportError(ExportProblem::ArchiveFailed, "EPUB cannot be made: " + why);
    }
    zip.errorFini(&error);
    // The archive lets go of its source when it closes; the bytes are read
    // from it after that.
    zip.sourceKeep(buffer.get());

    const auto fail = [&](const std::string &what) {
        const std::string why = zip.archiveErrorText(archive);
        zip.discard(archive);
        if (progress != nullptr) {
            // A cancel makes libzip give up; it is no fault of the archive.
            progress->check();
        }
        throw ExportError(ExportProblem::ArchiveFailed,
                          "EPUB cannot be made: " + what + ": " + why);
    };
    for (const ZipEntry &entry : entries) {
        // The bytes are the caller's and live until the archive is closed.
        zip_source_t *source = nullptr;
        if (entry.spool != nullptr) {
            // The source owns its stretch once it is made, and frees it.
            auto stretch = std::make_unique<SpoolStretch>(
                SpoolStretch{entry.spool, entry.offset, entry.length});
            source = zip.sourceFunction(archive, ReadSpoolStretch, stretch.get());
            if (source != nullptr) {
                stretch.release();
            }
        } else {
            source = zip.sourceBuffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        }
        if (source == nullptr) {
            fail(entry.name);
        }
        const zip_int64_t index =
            zip.fileAdd(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip.sourceFree(source);
            fail(entry.name);
        }
        const zip_int32_t method = entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip.setFileCompression(archive, static_cast<zip_uint64_t>(index), method,
                                   kCompressionLevel) != 0) {
            fail(entry.name);
        }
    }
    // The compression happens as the archive closes: libzip says how far it
    // has come and asks whether to go on, in stretches of a percent.
    std::size_t total = 0;
    for (const ZipEntry &entry : entries) {
        total += entry.spool != nullptr ? entry.length : entry.bytes.size();
    }
    struct Watch
    {
        const ExportProgress *progress;
        std::size_t total;
    } watch{progress, total};
    if (progress != nullptr) {
        zip.registerProgress(
            archive, 0.01,
            [](zip_t *, double done, void *state) {
                const auto *watch = static_cast<const Watch *>(state);
                if (watch->progress->report) {
                    watch->progress->report(ExportProgress::Stage::Writing,
                                            static_cast<std::size_t>(done * double(watch->total)),
                                            watch->total);
                }
            },
            nullptr, &watch);
        zip.registerCancel(
            archive,
            [](zip_t *, void *state) {
                return static_cast<const Watch *>(state)->progress->cancelRequested() ? 1 : 0;
            },
            nullptr, &watch);
    }
    if (zip.close(archive) != 0) {
        fail("closing");
    }
    buffer.copyTo(out);
}

} // namespace bookexport
