// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "BookModel.h"
#include "ExportStamp.h"
#include "Pictures.h"

#include <string>
#include <vector>

namespace bookexport {

// One file of the publication: its name in the archive and its bytes.
struct EpubFile
{
    std::string name;
    std::string bytes;
};

// The publication's files in archive order, mimetype first. `pictures` are
// those of model.pictureSources, in that order. The metadata is checked
// already.
std::vector<EpubFile> EpubFiles(const BookModel &model, const Metadata &metadata,
                                const std::vector<Picture> &pictures, const ExportStamp &stamp);

// The EPUB 3 archive of those files; `progress` as ZipInMemory takes it.
std::string WriteEpub(const BookModel &model, const Metadata &metadata,
                      const std::vector<Picture> &pictures, const ExportStamp &stamp,
                      const ExportProgress *progress = nullptr);

} // namespace bookexport
