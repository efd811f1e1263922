// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <string>
#include <string_view>

namespace markup {

// A file name as the file system takes it: bytes, UTF-8 on the systems the
// program runs on. Unlike the book's text it is never windows-1251.
using FileName = std::string;

// The name a file is written under: the chosen name with `extension` (".txt",
// ".fb2"...; ASCII) added, unless it already ends in it in any letter case.
FileName NameWithExtension(std::string_view chosen, std::string_view extension);

// The name the book is written under: the chosen name with ".txt" added,
// unless it already ends in ".txt" in any letter case.
FileName FinalFileName(std::string_view chosen);

class SaveDialog
{
public:
    virtual ~SaveDialog() = default;
    // Modal. Returns false when the user cancels.
    virtual bool execute() = 0;
    // The full path last accepted, as the user chose it.
    virtual FileName fileName() const = 0;
};

class OverwriteQuestion
{
public:
    virtual ~OverwriteQuestion() = default;
    // Asks whether the existing file may be replaced.
    virtual bool confirmReplace(const FileName &path) = 0;
};

// Where the book goes: the file system.
class BookWriter
{
public:
    virtual ~BookWriter() = default;
    // True when something already bears the name, so that writing would
    // replace it.
    virtual bool exists(const FileName &path) const = 0;
    // Writes the whole text under the name, replacing what is there whole or
    // not at all. Throws an exception whose what() is the message for the
    // user when it cannot.
    virtual void write(const FileName &path, TextView text) = 0;
};

// Save: asks for a name, asks before replacing an existing file, writes.
// Returns true when the file was written; a failure to write reaches the
// caller as the writer's exception.
bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer, TextView text);

// The same for any file: `bytes` go under the chosen name with `extension`.
// Returns the name written, or an empty name when the user cancelled.
FileName SaveFile(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer,
                  std::string_view bytes, std::string_view extension);

} // namespace markup
