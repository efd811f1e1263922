// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpellCheck.h"

#include "Dictionary.h"
#include "DictionaryLocation.h"
#include "Memo.h"
#include "SpellChecker.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <string>

namespace windows {

namespace {

// What the worker hands over: a checker, or why there is none.
struct Loaded
{
    std::unique_ptr<spelling::SpellChecker> checker;
    std::string error;
};

} // namespace

SpellCheck::SpellCheck(QWidget &window, platform::Memo &source, platform::Memo &output)
    : QObject(&window)
    , m_window(window)
    , m_source(source)
    , m_output(output)
    , m_sourceSpelling(source, m_spelling, spelling::WordScope::WholeLine)
    , m_outputSpelling(output, m_spelling, spelling::WordScope::OutsideMarkup)
{
    m_spelling.onChanged = [this] {
        m_source.redecorate();
        m_output.redecorate();
    };
    m_window.installEventFilter(this);
}

SpellCheck::~SpellCheck()
{
    m_window.removeEventFilter(this);
}

bool SpellCheck::eventFilter(QObject *watched, QEvent *event)
{
    // Not at the show itself but once the window's first paint is done: on
    // a machine with two cores a worker started earlier takes half of the
    // processor from that paint.
    if (watched == &m_window && event->type() == QEvent::Paint) {
        m_window.removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { startLoading(); });
    }
    return QObject::eventFilter(watched, event);
}

void SpellCheck::startLoading()
{
    m_loader = std::jthread([this] {
        const spelling::DictionaryFiles files = spelling::RussianDictionaryFiles();
        auto loaded = std::make_shared<Loaded>();
        try {
            if (auto dictionary =
                    spelling::Dictionary::Load(files.affix, files.words, loaded->error))
                loaded->checker = std::make_unique<spelling::SpellChecker>(std::move(dictionary));
        } catch (const std::exception &failure) {
            // Out of memory, most likely: the program goes on without.
            loaded->error = std::string("словарь не прочитан: ") + failure.what();
        }
        // Posted, so the checker changes hands through the event queue's
        // lock; the GUI thread alone uses it from then on.
        QMetaObject::invokeMethod(
            this,
            [this, loaded] {
                if (loaded->checker)
                    m_spelling.setChecker(std::move(loaded->checker));
                else
                    m_spelling.setUnavailable(QString::fromStdString(loaded->error));
                Q_EMIT settled();
            },
            Qt::QueuedConnection);
    });
}

} // namespace windows
