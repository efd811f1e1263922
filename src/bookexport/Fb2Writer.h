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

// The FictionBook 2.0 file, UTF-8. `pictures` are those of
// model.pictureSources, in that order. The metadata is checked already.
std::string WriteFb2(const BookModel &model, const Metadata &metadata,
                     const std::vector<Picture> &pictures, const ExportStamp &stamp);

} // namespace bookexport
