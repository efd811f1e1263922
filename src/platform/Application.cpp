// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Application.h"

#include "Cp1251.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

namespace platform::Application {

namespace {

QString &title()
{
    static QString value;
    return value;
}

BoxHook &boxHook()
{
    static BoxHook hook;
    return hook;
}

// What the error box says about an exception that carries no message.
QString unknownErrorMessage()
{
    return QStringLiteral("Unknown error");
}

// Shows one of the program's modal boxes, or hands it to the hook. Boxes have
// no parent: they are centred on the screen, not on a window.
bool showBox(BoxKind kind, const QString &text)
{
    if (const BoxHook &hook = boxHook())
        return hook(BoxRequest{kind, Title(), text});

    const ModalScope modal;
    QMessageBox box;
    box.setWindowTitle(Title());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case BoxKind::Message:
    case BoxKind::Error: {
        box.setIcon(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
        QPushButton *ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return false;
    }
    case BoxKind::Question: {
        box.setIcon(QMessageBox::Question);
        QPushButton *yes = box.addButton(QMessageBox::Yes);
        QPushButton *no = box.addButton(QMessageBox::No);
        // The safe answer for Enter as for Escape: only a deliberate Yes
        // replaces a book.
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    }
    return false;
}

} // namespace

void SetTitle(const QString &value)
{
    title() = value;
}

QString Title()
{
    return title();
}

void Dispatch(const std::function<void()> &handler) noexcept
{
    // Whatever the box itself might throw is dropped: nothing may unwind
    // through Qt's event handling.
    try {
        handler();
    } catch (const std::exception &error) {
        try {
            ShowErrorBox(QString::fromUtf8(error.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            ShowErrorBox(unknownErrorMessage());
        } catch (...) {
        }
    }
}

void OnClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { Dispatch(handler); });
}

namespace {

int &modalDepth()
{
    static int depth = 0;
    return depth;
}

} // namespace

ModalScope::ModalScope()
{
    ++modalDepth();
}

ModalScope::~ModalScope()
{
    --modalDepth();
}

bool ModalOpen()
{
    return modalDepth() > 0 || QApplication::activeModalWidget() != nullptr;
}

void ShowMessage(std::string_view text)
{
    showBox(BoxKind::Message, DecodeCp1251(text));
}

QString ErrorBoxText(const QString &message)
{
    // Any character beyond ASCII sorts after '.', like the letters and digits.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(const QString &message)
{
    showBox(BoxKind::Error, ErrorBoxText(message));
}

bool AskYesNo(const QString &text)
{
    return showBox(BoxKind::Question, text);
}

void SetBoxHook(BoxHook hook)
{
    boxHook() = std::move(hook);
}

} // namespace platform::Application
