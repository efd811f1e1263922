// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Application.h"
#include "BookExport.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace windows {

// Asks what a book's file says about the book before it is exported: the
// title and author (from the book's header, for the user to change), the
// genre and the language. A book needs an author: a nickname stands in for
// an author left empty ("Аноним" when none is given). Below them, the
// chapters the export finds, once they are found, so that the writer sees
// how the book will be cut before a file is named.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDialog(QWidget *parent, bookexport::Format format, const bookexport::Metadata &shown);

    bookexport::Metadata metadata() const;

    // The chapters found, each title UTF-8; an empty list says that none
    // was found, nothing that the book could not be looked through.
    void showChapters(const std::optional<std::vector<std::string>> &titles);

    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *authorEdit() const { return m_author; }
    QLineEdit *nicknameEdit() const { return m_nickname; }
    QComboBox *genreBox() const { return m_genre; }
    QLineEdit *languageEdit() const { return m_language; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    // What is said of the chapters: that they are being looked for, how
    // many were found, or that none was.
    QLabel *chapterNote() const { return m_chapterNote; }
    // The chapters' titles, in order; hidden while none is known.
    QListWidget *chapterList() const { return m_chapterList; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAcceptable();

    QLineEdit *m_title;
    QLineEdit *m_author;
    QLabel *m_nicknameLabel;
    QLineEdit *m_nickname;
    QComboBox *m_genre;
    QLineEdit *m_language;
    QLabel *m_chapterNote;
    QListWidget *m_chapterList;
    QDialogButtonBox *m_buttons;
    // While the dialog is open, a running Generate waits, as for any box.
    std::optional<platform::Application::ModalScope> m_modal;
};

} // namespace windows
