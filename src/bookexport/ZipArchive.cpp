// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ZipArchive.h"

#include "BookExport.h"
#include "ZipLibrary.h"

namespace bookexport {

namespace {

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

    std::string bytes() const
    {
        zip_stat_t stat;
        if (m_zip.sourceOpen(m_source) != 0) {
            throw ExportError(ExportProblem::ArchiveFailed, "EPUB cannot be read back from memory");
        }
        std::string bytes;
        if (m_zip.sourceStat(m_source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
            bytes.resize(stat.size);
            const zip_int64_t read = m_zip.sourceRead(m_source, bytes.data(), stat.size);
            bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
        }
        m_zip.sourceClose(m_source);
        if (bytes.empty()) {
            throw ExportError(ExportProblem::ArchiveFailed, "EPUB cannot be read back from memory");
        }
        return bytes;
    }

private:
    const ZipLibrary &m_zip;
    zip_source_t *m_source = nullptr;
};

} // namespace

std::string ZipInMemory(const std::vector<ZipEntry> &entries, const ExportProgress *progress)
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
        zip_source_t *source = zip.sourceBuffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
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
        if (zip.setFileCompression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            fail(entry.name);
        }
    }
    // The compression happens as the archive closes: libzip says how far it
    // has come and asks whether to go on, in stretches of a percent.
    std::size_t total = 0;
    for (const ZipEntry &entry : entries) {
        total += entry.bytes.size();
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
    return buffer.bytes();
}

} // namespace bookexport
