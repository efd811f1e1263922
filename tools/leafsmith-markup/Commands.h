// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ArgumentParser.h"
#include "Streams.h"

#include "Cp1251Text.h"

#include <string>

namespace cli {

// Writes the book for a generate request as it reads the source: the title
// line and the author line, then the body slice by slice, in constant
// memory. The title and the author keep their first line only, as the
// window's edits do. Throws NothingToProcess, before anything is opened for writing,
// when the source is empty (or, outside raw mode, holds a byte order mark
// alone); CommandError when the source cannot be read, the book cannot be
// written or, outside raw mode, a text is not UTF-8 or holds a character
// windows-1251 cannot hold. The output may then hold part of a book: a file
// output discards it, standard output cannot.
void GenerateBook(const GenerateRequest &request, ByteSource &source, BookOutput &output);

// The tag, windows-1251, each value up to its first line break. Throws
// CommandError outside raw mode for a value that is not UTF-8 or that
// windows-1251 cannot hold.
markup::Text BuildTagText(const TagRequest &request);

// The generator's message for an empty source, in UTF-8 for the terminal.
std::string NothingToProcessMessage();

} // namespace cli
