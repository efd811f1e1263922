// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace windows {

namespace {

// Builds the find and replace form and turns what the user does in it into four signals, with no
// searching of its own. Button clicks, Enter in either field and F3 end in those signals, and the
// receiver reads the texts and options back through the getters, then reports through showStatus.
// The widgets are children of the dialog, so Qt deletes them with it.
QPushButton *Button(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the two fields, through returnPressed; an auto-default button in a dialog
    // could be clicked by the same key press.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Qt's default Tab order follows the order in which the widgets are created: the two fields, the
// checkboxes, the search and replace buttons, and last the close button made in the body.
FindReplaceDialog::FindReplaceDialog(QWidget *owner)
    : ModelessWindow(owner)
    , m_find(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_matchCase(new QCheckBox(QStringLiteral("С учётом регистра"), this))
    , m_wholeWords(new QCheckBox(QStringLiteral("Только слова целиком"), this))
    , m_regularExpression(new QCheckBox(QStringLiteral("Регулярные выражения"), this))
    , m_findNext(Button(QStringLiteral("Найти далее"), "findNext", this))
    , m_findPrevious(Button(QStringLiteral("Найти назад"), "findPrevious", this))
    , m_replaceOne(Button(QStringLiteral("Заменить"), "replace", this))
    , m_replaceAll(Button(QStringLiteral("Заменить все"), "replaceAll", this))
    , m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Найти и заменить"));
    setObjectName(QStringLiteral("findReplaceDialog"));
    m_find->setObjectName(QStringLiteral("findText"));
    m_replace->setObjectName(QStringLiteral("replaceText"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_wholeWords->setObjectName(QStringLiteral("wholeWords"));
    m_regularExpression->setObjectName(QStringLiteral("regularExpression"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    // Messages are copied into bug reports and searches.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("&Найти:"), this);
    // The mnemonic in a label's text works only through its buddy: Alt+Н moves to this field,
    // Alt+М to the replacement.
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(QStringLiteral("За&менить на:"), this);
    replaceLabel->setBuddy(m_replace);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);
    fields->addWidget(m_matchCase, 2, 1);
    fields->addWidget(m_wholeWords, 3, 1);
    fields->addWidget(m_regularExpression, 4, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_findPrevious);
    buttons->addWidget(m_replaceOne);
    buttons->addWidget(m_replaceAll);
    auto *close = Button(QStringLiteral("Закрыть"), "close", this);
    buttons->addWidget(close);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    // The stretch of 1 gives extra width to the fields, while the button column keeps its own.
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
    m_find->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    // Two lines of message fit without the dialog growing under the user.
    m_status->setMinimumHeight(fontMetrics().lineSpacing() * 2);

    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextClicked);
    connect(m_findPrevious, &QPushButton::clicked, this, &FindReplaceDialog::findPreviousClicked);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindReplaceDialog::replaceClicked);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Enter acts by field: in the search text it finds the next match, in the replacement it
    // replaces one match and never all.
    connect(m_find, &QLineEdit::returnPressed, this, &FindReplaceDialog::findNextClicked);
    connect(m_replace, &QLineEdit::returnPressed, this, &FindReplaceDialog::replaceClicked);
}

QString FindReplaceDialog::findText() const
{
    return m_find->text();
}

QString FindReplaceDialog::replaceText() const
{
    return m_replace->text();
}

search::SearchOptions FindReplaceDialog::options() const
{
    // Designated initializers must stay in the order in which SearchOptions declares its members.
    return {.matchCase = m_matchCase->isChecked(),
            .wholeWords = m_wholeWords->isChecked(),
            .regularExpression = m_regularExpression->isChecked()};
}

void FindReplaceDialog::focusFind()
{
    m_find->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets typing replace it at once, even when the field already had the
    // focus.
    m_find->selectAll();
}

void FindReplaceDialog::focusReplace()
{
    m_replace->setFocus(Qt::ShortcutFocusReason);
    m_replace->selectAll();
}

void FindReplaceDialog::showStatus(const QString &text)
{
    m_status->setText(text);
}

QString FindReplaceDialog::status() const
{
    return m_status->text();
}

// Sees the keys that the focused child widget leaves unhandled.
void FindReplaceDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // F3 and Shift+F3 go on finding from the dialog too.
    if (event->key() == Qt::Key_F3) {
        // F3 with another modifier, such as Ctrl+F3, starts no search, yet the return below still
        // consumes it, so it reaches neither the base class nor the owner window.
        if (event->modifiers() == Qt::ShiftModifier)
            Q_EMIT findPreviousClicked();
        else if (event->modifiers() == Qt::NoModifier)
            Q_EMIT findNextClicked();
        return;
    }
    ModelessWindow::keyPressEvent(event);
}

} // namespace windows
