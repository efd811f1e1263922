// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SourceFileDrop.h"

#include "Application.h"
#include "Cp1251.h"
#include "DroppedTextFiles.h"

#include <QCoreApplication>
#include <QTimer>

#include <variant>

namespace windows {

// Turns the files dropped onto a memo into the bytes to insert there. A refused drop shows its
// reason in an error box and yields nullopt; text with replaced characters is still returned, with
// a notice queued for later.
std::optional<std::string> TextOfDroppedFiles(const QList<QUrl> &urls)
{
    std::variant<platform::DroppedText, platform::DropRefusal> read =
        platform::ReadDroppedTextFiles(urls);
    if (const auto *refusal = std::get_if<platform::DropRefusal>(&read)) {
        platform::Application::ShowErrorBox(refusal->message());
        return std::nullopt;
    }
    platform::DroppedText &text = std::get<platform::DroppedText>(read);
    if (text.replaced > 0) {
        // Told once the text is in the memo, not before.
        const std::string message =
            platform::EncodeCp1251Lossy(platform::ReplacedCharactersMessage(text.replaced));
        // The outer lambda holds its own copy of message, since it runs from the event loop after
        // this function has returned.
        QTimer::singleShot(0, qApp, [message] {
            platform::Application::Dispatch([&] { platform::Application::ShowMessage(message); });
        });
    }
    return std::move(text.bytes);
}

} // namespace windows
