// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Application.h"
#include "BookExport.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace windows {

// Asks what a book's file says about the book before it is exported: the
// title and author (from the book's header, for the user to change), the
// genre and the language. A book needs an author: a nickname stands in for
// an author left empty ("Аноним" when none is given).
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDialog(QWidget *parent, bookexport::Format format, const bookexport::Metadata &shown);

    bookexport::Metadata metadata() const;

    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *authorEdit() const { return m_author; }
    QLineEdit *nicknameEdit() const { return m_nickname; }
    QComboBox *genreBox() const { return m_genre; }
    QLineEdit *languageEdit() const { return m_language; }
    QDialogButtonBox *buttons() const { return m_buttons; }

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
    QDialogButtonBox *m_buttons;
    // While the dialog is open, a running Generate waits, as for any box.
    std::optional<platform::Application::ModalScope> m_modal;
};

} // namespace windows
