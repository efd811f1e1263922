// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookFile.h"

#include <algorithm>

namespace markup {

namespace {

constexpr std::string_view kTextExtension = ".txt";

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The extensions are ASCII, and no other character folds to their letters,
// so comparing bytes in ASCII's cases is comparing in every case.
bool EndsWithExtension(std::string_view name, std::string_view extension)
{
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(),
                      name.end() - std::ptrdiff_t(extension.size()),
                      [](char wanted, char c) { return AsciiLower(wanted) == AsciiLower(c); });
}

} // namespace

FileName NameWithExtension(std::string_view chosen, std::string_view extension)
{
    // A name picked from the list of existing books already ends in the
    // extension; adding it again gave "book.txt.txt".
    if (EndsWithExtension(chosen, extension)) {
        return FileName(chosen);
    }
    return FileName(chosen) + FileName(extension);
}

FileName FinalFileName(std::string_view chosen)
{
    return NameWithExtension(chosen, kTextExtension);
}

bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer, TextView text)
{
    return !SaveFile(dialog, question, writer, text, kTextExtension).empty();
}

FileName SaveFile(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer,
                  std::string_view bytes, std::string_view extension)
{
    if (!dialog.execute()) {
        return FileName();
    }
    const FileName path = NameWithExtension(dialog.fileName(), extension);
    if (writer.exists(path) && !question.confirmReplace(path)) {
        return FileName();
    }
    writer.write(path, bytes);
    return path;
}

} // namespace markup
