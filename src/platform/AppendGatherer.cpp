// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "AppendGatherer.h"

#include "Application.h"
#include "ByteMirror.h"
#include "ByteOffsets.h"
#include "DocumentEdit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimerEvent>

namespace platform {

namespace {

// Often enough to watch the text grow, rarely enough that a long run of
// one-byte appends costs one document edit per interval.
constexpr int kFlushIntervalMs = 10;

} // namespace

AppendGatherer::AppendGatherer(QPlainTextEdit &view, ByteMirror &mirror)
    : m_view(view)
    , m_mirror(mirror)
{}

void AppendGatherer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        Application::Dispatch([this] { flush(); });
    else
        QObject::timerEvent(event);
}

void AppendGatherer::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    m_mirror.appendAhead(bytes);
    if (!m_timer.isActive())
        m_timer.start(kFlushIntervalMs, Qt::CoarseTimer, this);
}

void AppendGatherer::flush()
{
    m_timer.stop();
    if (m_mirror.ahead().empty())
        return;
    using byte_offsets::Locate;
    using byte_offsets::OffsetOf;
    QTextDocument &document = *m_view.document();

    // An append goes after the caret even when the caret stands at the end,
    // where Qt would carry it along with the new text.
    QTextCursor caret = m_view.textCursor();
    const int end = document.characterCount() - 1;
    const bool caretAtEnd = caret.position() == end || caret.anchor() == end;
    const std::int32_t anchorOffset = caretAtEnd ? OffsetOf(document, caret.anchor()) : 0;
    const std::int32_t positionOffset = caretAtEnd ? OffsetOf(document, caret.position()) : 0;

    document_edit::TakeInAhead(document, m_mirror);

    if (caretAtEnd) {
        caret.setPosition(Locate(document, anchorOffset).position);
        caret.setPosition(Locate(document, positionOffset).position, QTextCursor::KeepAnchor);
        m_view.setTextCursor(caret);
    }
}

} // namespace platform
