// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QBasicTimer>
#include <QObject>

#include <string_view>

class QPlainTextEdit;

namespace platform {

class ByteMirror;

// Gathers a long run of small appends to a memo, so that they reach its
// document in one edit: when the memo is asked for anything else, when the
// program says so, and from the event loop at least every 10 ms. Until then
// the bytes are the mirror's, ahead of the document. Appending moves neither
// the caret nor the selection.
class AppendGatherer final : public QObject
{
public:
    AppendGatherer(QPlainTextEdit &view, ByteMirror &mirror);

    void append(std::string_view bytes);
    void flush();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QPlainTextEdit &m_view;
    ByteMirror &m_mirror;
    // Asked after every append of a long run: a basic timer answers at no
    // cost, where QTimer's bindable state does not.
    QBasicTimer m_timer;
};

} // namespace platform
