// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "BookModel.h"
#include "ByteSink.h"
#include "ExportStamp.h"
#include "Pictures.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bookexport {

// The FictionBook 2.0 file, UTF-8, written as the book is read: the
// description once the cover is known, each section as it comes, the
// pictures at the end. The metadata is checked already.
class Fb2Writer : public BookWriter
{
public:
    // `pictures` are the names of the book's pictures by their index, as
    // the reading numbers them; they grow as it goes.
    Fb2Writer(ByteSink &out, const Metadata &metadata, const ExportStamp &stamp,
              const std::vector<std::u16string> &pictures,
              const std::filesystem::path &pictureFolder);

    void begin(int cover, const reader::TextStyle &baseStyle) override;
    void openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph) override;
    void addLine(const Line &line) override;
    void end() override;

    // The pictures, in the order of their index, and the file's end.
    void finish(const std::vector<Picture> &pictures);
    // Pictures read already, which need not be looked at again.
    void knowPictures(const std::vector<Picture> &pictures) { m_kinds.preset(pictures); }
    // Everything written is forgotten, for the book to be read again.
    void restart();

private:
    std::string idOf(int picture);
    std::string imageOf(const Run &run);
    void appendRuns(std::string &out, const Line &line);
    std::string runsOf(const Line &line);
    void closeSection();

    BufferedSink m_out;
    const Metadata &m_metadata;
    const ExportStamp &m_stamp;
    PictureKinds m_kinds;
    bool m_sectionOpen = false;
    bool m_topPictureUsed = false;
    bool m_contentStarted = false;
};

// The FictionBook file of a whole model; `pictures` are those of
// model.pictureSources, in that order.
std::string WriteFb2(const BookModel &model, const Metadata &metadata,
                     const std::vector<Picture> &pictures, const ExportStamp &stamp);

// Tells `writer` the whole model, as a reading would.
void TellModel(const BookModel &model, BookWriter &writer);

} // namespace bookexport
