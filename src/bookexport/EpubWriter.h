// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "BookModel.h"
#include "ByteSink.h"
#include "ExportStamp.h"
#include "Pictures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bookexport {

class Spool;

// One file of the publication: its name in the archive and its bytes, held
// here or, for the documents of the text, in the writer's spool.
struct EpubFile
{
    std::string name;
    std::string bytes;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    bool inSpool() const { return length > 0; }
};

// The EPUB 3 publication, written as the book is read: each chapter's
// document goes to the spool as it comes, and the archive is made of them
// at the end, with the package, the contents and the pictures. The metadata
// is checked already.
class EpubWriter : public BookWriter
{
public:
    // `pictures` are the names of the book's pictures by their index, as
    // the reading numbers them; they grow as it goes.
    EpubWriter(const Metadata &metadata, const ExportStamp &stamp,
               const std::vector<std::u16string> &pictures,
               const std::filesystem::path &pictureFolder, Spool &spool);
    ~EpubWriter() override;

    void begin(int cover, const reader::TextStyle &baseStyle) override;
    void openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph) override;
    void addLine(const Line &line) override;
    void end() override;

    // The publication's files in archive order, mimetype first; the
    // pictures are those of the reading's names, in that order.
    std::vector<EpubFile> files(const std::vector<Picture> &pictures);
    // The archive of those files, handed to `out`; `progress` as WriteZip
    // takes it.
    void finish(const std::vector<Picture> &pictures, ByteSink &out,
                const ExportProgress *progress = nullptr);
    // Pictures read already, which need not be looked at again.
    void knowPictures(const std::vector<Picture> &pictures) { m_kinds.preset(pictures); }
    // Everything written is forgotten, for the book to be read again.
    void restart();

private:
    struct Chapter
    {
        std::string file;
        std::string label;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    std::string pictureFile(int picture);
    std::string imageOf(const Run &run);
    void appendRuns(std::string &out, const Line &line);
    std::string runsOf(const Line &line);
    void openChapter(std::string label);
    void closeChapter();

    const Metadata &m_metadata;
    const ExportStamp &m_stamp;
    PictureKinds m_kinds;
    Spool &m_spool;
    reader::TextStyle m_baseStyle;
    int m_cover = -1;
    std::vector<Chapter> m_chapters;
    std::string m_line;
};

// The publication's files of a whole model, each with its bytes; `pictures`
// are those of model.pictureSources, in that order.
std::vector<EpubFile> EpubFiles(const BookModel &model, const Metadata &metadata,
                                const std::vector<Picture> &pictures, const ExportStamp &stamp);

} // namespace bookexport
