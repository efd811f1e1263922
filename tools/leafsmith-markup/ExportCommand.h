// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ArgumentParser.h"
#include "Streams.h"

#include <string>

namespace cli {

// The chapters the export finds, numbered, a line each, or a line saying
// that it finds none. The book is read as the export reads it.
std::string ChapterList(const ExportRequest &request);

// Makes the FictionBook or EPUB file of the book (windows-1251 as Save
// writes it, UTF-8, or whatever encoding the bytes are found in) at the
// request's output, as the book is read: the file is replaced only once it
// is whole. Pictures are looked up relative to `pictureFolder`. Throws
// CommandError, for a missing picture or input that is no text among
// others, and leaves the output as it was.
void ExportBookFile(const ExportRequest &request, const std::string &pictureFolder);

// The folder relative picture names of the book are found in: the input
// file's, or the current folder for standard input.
std::string PictureFolderOf(const ExportRequest &request);

} // namespace cli
