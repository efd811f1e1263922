// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace windows {

namespace {

// Fills a form with the metadata given, lets the user change it, and hands the result back through
// metadata(). The constructor builds the widgets and ends with a first updateAcceptable(); after
// that each change of a text field runs it again, to switch the OK button and the nickname field.
// The chapters come separately: the note says they are being looked for until showChapters()
// replaces it. Showing the dialog takes the modal scope and hiding it gives the scope back.
QString FromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// Trims as it converts, so a field of nothing but spaces comes out empty.
std::string Utf8(const QString &text)
{
    return text.trimmed().toStdString();
}

// A language as books name it: "ru", "en", "uk", "en-GB".
const QRegularExpression &LanguagePattern()
{
    // The validator matches the whole text: "en-GB" is acceptable, while "r" or "ru-" can be typed
    // on the way but leaves OK disabled.
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*"));
    return pattern;
}

} // namespace

ExportDialog::ExportDialog(QWidget *parent, bookexport::Format format,
                           const bookexport::Metadata &shown)
    : QDialog(parent)
    , m_title(new QLineEdit(FromUtf8(shown.title), this))
    , m_author(new QLineEdit(FromUtf8(shown.author), this))
    , m_nicknameLabel(new QLabel(QStringLiteral("&Псевдоним:"), this))
    , m_nickname(new QLineEdit(FromUtf8(shown.nickname), this))
    , m_genre(new QComboBox(this))
    , m_language(new QLineEdit(FromUtf8(shown.language), this))
    , m_chapterNote(new QLabel(QStringLiteral("Главы книги ищутся…"), this))
    , m_chapterList(new QListWidget(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(format == bookexport::Format::Fb2 ? QStringLiteral("Сохранить как FB2")
                                                     : QStringLiteral("Сохранить как EPUB"));
    setModal(true);
    setSizeGripEnabled(false);

    for (const bookexport::Genre &genre : bookexport::Genres()) {
        // The box shows the Russian name and carries the code as item data, which findData() below
        // and metadata() work with.
        m_genre->addItem(
            QString::fromUtf8(genre.russianName.data(), qsizetype(genre.russianName.size())),
            QString::fromUtf8(genre.code.data(), qsizetype(genre.code.size())));
    }
    // findData() gives -1 for a code that is not in the list; the first genre is chosen then, so
    // that the box does not stand empty.
    const int chosen = m_genre->findData(FromUtf8(shown.genre));
    m_genre->setCurrentIndex(std::max(chosen, 0));
    m_genre->setMaxVisibleItems(20);

    // A validator limits typing, not text set by the program: an unsuitable language passed in is
    // still shown, and keeps OK disabled until it is changed.
    m_language->setValidator(new QRegularExpressionValidator(LanguagePattern(), m_language));
    m_title->setMinimumWidth(320);
    // What the book says for an author left empty and no nickname given.
    m_nickname->setPlaceholderText(QStringLiteral("Аноним"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Название:"), m_title);
    form->addRow(QStringLiteral("&Автор:"), m_author);
    form->addRow(m_nicknameLabel, m_nickname);
    // addRow() makes the buddy itself only for a label given as a string; without this line the
    // label's Alt shortcut would not reach the field.
    m_nicknameLabel->setBuddy(m_nickname);
    form->addRow(QStringLiteral("&Жанр:"), m_genre);
    form->addRow(QStringLiteral("&Язык:"), m_language);

    m_buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    m_buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The list is only looked at: a fixed height keeps the dialog's size
    // whatever the number of chapters.
    m_chapterNote->setWordWrap(true);
    m_chapterNote->setBuddy(m_chapterList);
    m_chapterList->setSelectionMode(QAbstractItemView::NoSelection);
    m_chapterList->setFocusPolicy(Qt::NoFocus);
    // Room for about eight lines of text; a longer list scrolls.
    m_chapterList->setFixedHeight(m_chapterList->fontMetrics().height() * 8);
    m_chapterList->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_chapterNote);
    layout->addWidget(m_chapterList);
    layout->addWidget(m_buttons);
    // Holds the dialog at its layout's size hint, so it grows by itself when showChapters() shows
    // the list and shrinks when the list is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit *edit : {m_title, m_author, m_nickname, m_language}) {
        connect(edit, &QLineEdit::textChanged, this, &ExportDialog::updateAcceptable);
    }
    // The texts were set before the signals were connected, so the first state has to be worked
    // out here.
    updateAcceptable();
}

bookexport::Metadata ExportDialog::metadata() const
{
    bookexport::Metadata metadata;
    metadata.title = Utf8(m_title->text());
    metadata.author = Utf8(m_author->text());
    // The disabled nickname field keeps its text, so it is read only when the trimmed author is
    // empty; otherwise an old nickname would go out beside the author.
    metadata.nickname = metadata.author.empty() ? Utf8(m_nickname->text()) : std::string();
    metadata.genre = m_genre->currentData().toString().toStdString();
    metadata.language = Utf8(m_language->text());
    return metadata;
}

void ExportDialog::showChapters(const std::optional<std::vector<std::string>> &titles)
{
    // Cleared first, so that a second call replaces the titles instead of adding to them.
    m_chapterList->clear();
    if (!titles) {
        m_chapterNote->setText(QStringLiteral("Главы книги найти не удалось."));
        m_chapterList->hide();
        return;
    }
    if (titles->empty()) {
        m_chapterNote->setText(QStringLiteral("Глав не найдено: книга будет одним разделом."));
        m_chapterList->hide();
        return;
    }
    m_chapterNote->setText(QStringLiteral("Найдено глав: %1").arg(titles->size()));
    for (std::size_t i = 0; i < titles->size(); ++i) {
        // The number goes in first and the title last, so a "%1" within a title is left as it is.
        // Index 0 is shown as 1.
        m_chapterList->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(FromUtf8((*titles)[i])));
    }
    m_chapterList->show();
}

void ExportDialog::showEvent(QShowEvent *event)
{
    if (!m_modal) {
        // Emplacing over a scope already held would end it and begin another, so a repeated show
        // event keeps the first.
        m_modal.emplace();
    }
    QDialog::showEvent(event);
}

void ExportDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_modal.reset();
}

void ExportDialog::updateAcceptable()
{
    // Trimmed as in metadata(), so that both agree on when the author is empty.
    const bool noAuthor = m_author->text().trimmed().isEmpty();
    // The nickname stands in only for an empty author.
    m_nickname->setEnabled(noAuthor);
    m_nicknameLabel->setEnabled(noAuthor);
    // A book file must have a title; the language is a tag such as "ru".
    const bool acceptable =
        !m_title->text().trimmed().isEmpty() && m_language->hasAcceptableInput();
    // OK is found by its role; Cancel is left alone and stays enabled.
    for (QAbstractButton *button : m_buttons->buttons()) {
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            button->setEnabled(acceptable);
        }
    }
}

} // namespace windows
