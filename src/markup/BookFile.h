#pragma once

#include "Cp1251Text.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace markup {

// A failure to save; what() is the message shown to the user, UTF-8.
class SaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The name the book is written under: the chosen name with ".txt" added,
// unless it already ends in ".txt" in any letter case.
QString FinalFileName(const QString &chosen);

// Writes the whole text under `path`, atomically: the file is replaced only
// once every byte is on disk; on failure an existing file stays as it was and
// nothing temporary is left. Throws SaveError with
//   Cannot create file "<path>". <system description>
// when the file cannot be created, and "Stream write error" when the write
// falls short.
void WriteBookFile(const QString &path, TextView text);

class SaveDialog
{
public:
    virtual ~SaveDialog() = default;
    // Modal. Returns false when the user cancels.
    virtual bool execute() = 0;
    // The full path last accepted, as the user chose it.
    virtual QString fileName() const = 0;
};

class OverwriteQuestion
{
public:
    virtual ~OverwriteQuestion() = default;
    // Asks whether the existing file may be replaced.
    virtual bool confirmReplace(const QString &path) = 0;
};

// Save: asks for a name, asks before replacing an existing file, writes.
// Returns true when the file was written.
bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, TextView text);

} // namespace markup
