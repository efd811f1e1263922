// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoFileDrop.h"

#include "Application.h"
#include "Cp1251.h"
#include "DroppedTextFiles.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <variant>

namespace windows {

namespace {

// Shows the box once the drop event has returned: the program the files were
// dragged from waits for the drop to end, and must not wait on the box.
void ShowAfterTheDrop(std::function<void()> show)
{
    QTimer::singleShot(0, qApp,
                       [show = std::move(show)] { platform::Application::Dispatch(show); });
}

} // namespace

std::optional<std::string> TextOfDroppedFiles(const QList<QUrl> &urls)
{
    std::variant<platform::DroppedText, platform::DropRefusal> read =
        platform::ReadDroppedTextFiles(urls);
    if (const auto *refusal = std::get_if<platform::DropRefusal>(&read)) {
        ShowAfterTheDrop(
            [message = refusal->message()] { platform::Application::ShowErrorBox(message); });
        return std::nullopt;
    }
    platform::DroppedText &text = std::get<platform::DroppedText>(read);
    // Everything the user should know of the files, in one box.
    QStringList notes;
    for (const platform::FileInOtherEncoding &file : text.otherEncodings)
        notes.append(file.message());
    if (text.replaced > 0)
        notes.append(platform::ReplacedCharactersMessage(text.replaced));
    if (!notes.isEmpty()) {
        // Told once the text is in the memo, not before.
        ShowAfterTheDrop([message = platform::EncodeCp1251Lossy(notes.join(u'\n'))] {
            platform::Application::ShowMessage(message);
        });
    }
    return std::move(text.bytes);
}

} // namespace windows
