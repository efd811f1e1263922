// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ArgumentParser.h"
#include "Streams.h"

#include <string>

namespace cli {

// The whole book as text: in the encoding the request names, or the one
// the bytes are found in. Throws CommandError for input that is no text.
std::u16string ReadBookText(const ExportRequest &request, ByteSource &source);

// The chapters the export finds, numbered, a line each, or a line saying
// that it finds none.
std::string ChapterList(const std::u16string &book);

// Reads the whole book (windows-1251 as Save writes it, or UTF-8) and returns
// the FictionBook or EPUB file it makes. Pictures are looked up relative to
// `pictureFolder`. Throws CommandError, naming every missing picture, before
// anything is written.
std::string ExportBookFile(const ExportRequest &request, ByteSource &source,
                           const std::string &pictureFolder);

// The folder relative picture names of the book are found in: the input
// file's, or the current folder for standard input.
std::string PictureFolderOf(const ExportRequest &request);

} // namespace cli
