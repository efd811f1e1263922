// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookFile.h"

namespace markup {

namespace {

const QString kTextExtension = QStringLiteral(".txt");

} // namespace

QString FinalFileName(const QString &chosen)
{
    // A name picked from the list of existing books already ends in ".txt";
    // adding it again gave "book.txt.txt".
    if (chosen.endsWith(kTextExtension, Qt::CaseInsensitive)) {
        return chosen;
    }
    return chosen + kTextExtension;
}

bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, BookWriter &writer, TextView text)
{
    if (!dialog.execute()) {
        return false;
    }
    const QString path = FinalFileName(dialog.fileName());
    if (writer.exists(path) && !question.confirmReplace(path)) {
        return false;
    }
    writer.write(path, text);
    return true;
}

} // namespace markup
