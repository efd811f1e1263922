#pragma once

#include "Cp1251Text.h"

#include <QSaveFile>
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

// The same, for a text written piece by piece as it is made: the file
// appears under `path` only at commit(). Destroyed before that, or after a
// failure, it leaves an existing file as it was and nothing temporary.
class BookFileWriter
{
public:
    // Throws SaveError "Cannot create file ...".
    explicit BookFileWriter(const QString &path);

    // Throws SaveError "Stream write error".
    void write(TextView text);

    // Puts the text on the disk and renames it into place. Throws SaveError.
    void commit();

private:
    [[noreturn]] void failWriting();

    QString m_path;
    QSaveFile m_file;
};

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
