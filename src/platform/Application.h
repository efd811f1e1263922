// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QAbstractButton;
class QWidget;

namespace platform {

// The application object as the program's handlers see it.
namespace Application {

void SetTitle(const QString &title);
QString Title();

// Runs a handler. An exception that leaves it is shown in the error box and
// the program goes on; no exception ever unwinds through Qt.
void Dispatch(const std::function<void()> &handler) noexcept;

// Runs `handler` through Dispatch on each click of the button.
void OnClick(QAbstractButton *button, std::function<void()> handler);

// While one lives, a modal box or dialog of the program is open, and the
// program's long jobs wait for it to close.
class ModalScope
{
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

// Whether a modal box or dialog is open, the program's own or Qt's.
bool ModalOpen();

// A modal box: caption = title, no icon, one OK that Enter and Esc press,
// centred on the screen. The text is windows-1251.
void ShowMessage(std::string_view text);

// The error box's text: the message with "." appended when its last byte
// sorts after "." (a message that ends in a letter or digit gains one).
QString ErrorBoxText(const QString &message);

// A modal error box: caption = title, stop icon, one OK.
void ShowErrorBox(const QString &message);

// A modal question: caption = title, Yes and No, No the default and escape
// button. True for Yes only.
bool AskYesNo(const QString &text);

// The modal boxes can be intercepted, so that tests (and automated runs) can
// see and answer them without a blocking event loop.
enum class BoxKind
{
    Message,
    Error,
    Question,
};

struct BoxRequest
{
    BoxKind kind;
    QString caption;
    QString text;
};

// Called instead of showing a box; its result is the answer (true for Yes,
// ignored for the boxes that only have OK). An empty hook shows boxes again.
using BoxHook = std::function<bool(const BoxRequest &)>;
void SetBoxHook(BoxHook hook);

} // namespace Application

} // namespace platform
