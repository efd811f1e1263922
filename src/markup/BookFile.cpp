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

// The extension is ASCII, and no other character folds to its letters, so
// comparing bytes in ASCII's cases is comparing in every case.
bool EndsWithTextExtension(std::string_view name)
{
    return name.size() >= kTextExtension.size() &&
           std::equal(kTextExtension.begin(), kTextExtension.end(),
                      name.end() - std::ptrdiff_t(kTextExtension.size()),
                      [](char extension, char c) { return extension == AsciiLower(c); });
}

} // namespace

FileName FinalFileName(std::string_view chosen)
{
    // A name picked from the list of existing books already ends in ".txt";
    // adding it again gave "book.txt.txt".
    if (EndsWithTextExtension(chosen)) {
        return FileName(chosen);
    }
    return FileName(chosen) + FileName(kTextExtension);
}

bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer, TextView text)
{
    if (!dialog.execute()) {
        return false;
    }
    const FileName path = FinalFileName(dialog.fileName());
    if (writer.exists(path) && !question.confirmReplace(path)) {
        return false;
    }
    writer.write(path, text);
    return true;
}

} // namespace markup
