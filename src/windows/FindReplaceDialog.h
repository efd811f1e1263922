// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ModelessWindow.h"

#include "SearchPattern.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace windows {

// «Найти и заменить»: what to find, what to put in its place, the options,
// and a line that tells what came of the last command. It does no search
// itself; FindReplace answers its buttons.
class FindReplaceDialog : public ModelessWindow
{
    Q_OBJECT

public:
    explicit FindReplaceDialog(QWidget *owner);

    QString findText() const;
    QString replaceText() const;
    search::SearchOptions options() const;

    // Where the keyboard goes when the dialog opens.
    void focusFind();
    void focusReplace();

    void showStatus(const QString &text);
    QString status() const;

Q_SIGNALS:
    void findNextClicked();
    void findPreviousClicked();
    void replaceClicked();
    void replaceAllClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWords;
    QCheckBox *m_regularExpression;
    QPushButton *m_findNext;
    QPushButton *m_findPrevious;
    QPushButton *m_replaceOne;
    QPushButton *m_replaceAll;
    QLabel *m_status;
};

} // namespace windows
