// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FindReplace.h"

#include "FindReplaceDialog.h"
#include "MatchHighlight.h"

#include "Cp1251.h"
#include "Memo.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <string>
#include <variant>

namespace windows {

namespace {

std::u16string Utf16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

// Steps of a job between two looks at the clock.
constexpr std::size_t kStepBytes = std::size_t(256) << 10;

const QString kUnrepresentable =
    QStringLiteral("В тексте замены есть символы, которых нет в кодировке windows-1251.");

// The replacement's own characters must all be windows-1251, a template's
// too: the memo holds nothing else.
std::optional<std::string> ReplacementBytes(const QString &replacement)
{
    try {
        return platform::EncodeCp1251(replacement);
    } catch (const platform::UnrepresentableCharacter &) {
        return std::nullopt;
    }
}

} // namespace

// A search or a replace all under way: the pattern and the job that reads
// the memo's buffer, valid while the text stays as it was.
struct FindReplace::Job
{
    explicit Job(search::SearchPattern compiled, platform::Memo &target)
        : pattern(std::move(compiled))
        , memo(&target)
        , revision(target.revision())
    {}

    search::SearchPattern pattern;
    platform::Memo *memo;
    std::uint64_t revision;
    std::optional<search::FindJob> find;
    std::optional<search::ReplaceAllJob> replaceAll;
    search::Direction direction = search::Direction::Forward;
    // Told in front of the search's own outcome (a replace just made).
    QString prefix;
    // The match found, selected in a slice of its own: bringing a far place
    // of a long text into view costs the memo tens of milliseconds, as much
    // as a slice of the search.
    std::optional<search::Match> found;
    QString foundStatus;
    // Replace all has its new text, for the memo to take in the next slice.
    bool replaced = false;
};

FindReplace::FindReplace(QWidget &window, std::initializer_list<platform::Memo *> memos,
                         LongEditCheck longEditUnderWay)
    : m_window(window)
    , m_memos(memos)
    , m_memo(m_memos.front())
    , m_longEditUnderWay(std::move(longEditUnderWay))
{
    for (platform::Memo *memo : m_memos) {
        memo->installEventFilter(this);
        connect(memo, &platform::Memo::findRequested, this, [this, memo] { open(*memo, false); });
        connect(memo, &platform::Memo::replaceRequested, this, [this, memo] { open(*memo, true); });
        connect(memo, &platform::Memo::findNextRequested, this,
                [this, memo] { findOnFrom(*memo, search::Direction::Forward); });
        connect(memo, &platform::Memo::findPreviousRequested, this,
                [this, memo] { findOnFrom(*memo, search::Direction::Backward); });
    }
}

FindReplace::~FindReplace() = default;

FindReplaceDialog &FindReplace::dialog()
{
    if (!m_dialog) {
        m_dialog = new FindReplaceDialog(&m_window);
        connect(m_dialog, &FindReplaceDialog::findNextClicked, this, &FindReplace::findNext);
        connect(m_dialog, &FindReplaceDialog::findPreviousClicked, this,
                &FindReplace::findPrevious);
        connect(m_dialog, &FindReplaceDialog::replaceClicked, this, &FindReplace::replace);
        connect(m_dialog, &FindReplaceDialog::replaceAllClicked, this, &FindReplace::replaceAll);
    }
    return *m_dialog;
}

bool FindReplace::busy() const
{
    return m_job != nullptr;
}

bool FindReplace::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (platform::Memo *memo : m_memos) {
            if (memo == watched)
                m_memo = memo;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FindReplace::open(platform::Memo &memo, bool atReplace)
{
    m_memo = &memo;
    FindReplaceDialog &findDialog = dialog();
    findDialog.Show();
    if (atReplace)
        findDialog.focusReplace();
    else
        findDialog.focusFind();
}

std::optional<search::SearchPattern> FindReplace::compiledPattern()
{
    auto compiled = search::SearchPattern::Compile(Utf16(dialog().findText()), dialog().options());
    if (auto *problem = std::get_if<search::PatternProblem>(&compiled)) {
        if (problem->kind == search::PatternProblem::Kind::Empty) {
            dialog().showStatus(QStringLiteral("Введите, что искать."));
        } else {
            dialog().showStatus(
                QStringLiteral("Ошибка в регулярном выражении у символа %1: %2. Текст не изменён.")
                    .arg(problem->offset + 1)
                    .arg(QString::fromStdString(problem->detail)));
        }
        return std::nullopt;
    }
    return std::get<search::SearchPattern>(std::move(compiled));
}

// F3 before anything was looked for asks for what to look for.
void FindReplace::findOnFrom(platform::Memo &memo, search::Direction direction)
{
    m_memo = &memo;
    if (!m_dialog || m_dialog->findText().isEmpty()) {
        open(memo, false);
        return;
    }
    if (direction == search::Direction::Forward)
        findNext();
    else
        findPrevious();
}

void FindReplace::findNext()
{
    const std::size_t start = std::size_t(m_memo->selStart());
    startFind(search::Direction::Forward, start, start + std::size_t(m_memo->selLength()), {});
}

void FindReplace::findPrevious()
{
    const std::size_t start = std::size_t(m_memo->selStart());
    startFind(search::Direction::Backward, start, start + std::size_t(m_memo->selLength()), {});
}

void FindReplace::startFind(search::Direction direction, std::size_t selectionStart,
                            std::size_t selectionEnd, const QString &prefix)
{
    m_job.reset();
    m_timer.stop();
    std::optional<search::SearchPattern> pattern = compiledPattern();
    if (!pattern) {
        Q_EMIT finished();
        return;
    }
    m_job = std::make_unique<Job>(std::move(*pattern), *m_memo);
    m_job->prefix = prefix;
    m_job->direction = direction;
    m_job->find.emplace(m_job->pattern, m_memo->buffer(), selectionStart, selectionEnd, direction);
    runSlice();
}

void FindReplace::replace()
{
    std::optional<search::SearchPattern> pattern = compiledPattern();
    if (!pattern) {
        Q_EMIT finished();
        return;
    }
    const std::size_t start = std::size_t(m_memo->selStart());
    const std::size_t length = std::size_t(m_memo->selLength());
    // The selection is replaced only when it is a match itself, as find
    // left it; otherwise this finds the next match first.
    search::TextScan scan(*pattern, m_memo->buffer(), start, start);
    std::optional<search::Match> match;
    while (!match && !scan.finished())
        match = scan.next(kStepBytes);
    QString prefix;
    if (match && match->offset == start && match->length == length && !m_memo->isReadOnly()) {
        std::optional<std::string> bytes = ReplacementBytes(dialog().replaceText());
        if (!bytes) {
            dialog().showStatus(kUnrepresentable);
            Q_EMIT finished();
            return;
        }
        if (pattern->expandsReplacement()) {
            const search::TextScan::Expansion expansion =
                scan.expand(Utf16(dialog().replaceText()));
            if (expansion.problem) {
                dialog().showStatus(QStringLiteral("Ошибка в тексте замены: %1.")
                                        .arg(QString::fromStdString(*expansion.problem)));
                Q_EMIT finished();
                return;
            }
            bytes = search::EncodeReplacement(expansion.text);
        }
        m_memo->replace(std::int32_t(start), std::int32_t(length), *bytes);
        const std::size_t end = start + bytes->size();
        m_memo->setSelection(std::int32_t(end), std::int32_t(end));
        prefix = QStringLiteral("Заменено. ");
    }
    startFind(search::Direction::Forward, std::size_t(m_memo->selStart()),
              std::size_t(m_memo->selStart() + m_memo->selLength()), prefix);
}

void FindReplace::replaceAll()
{
    m_job.reset();
    m_timer.stop();
    std::optional<search::SearchPattern> pattern = compiledPattern();
    if (!pattern) {
        Q_EMIT finished();
        return;
    }
    if (!ReplacementBytes(dialog().replaceText())) {
        dialog().showStatus(kUnrepresentable);
        Q_EMIT finished();
        return;
    }
    if (m_longEditUnderWay && m_longEditUnderWay(*m_memo)) {
        dialog().showStatus(
            QStringLiteral("Текст ещё создаётся. Заменить все можно, когда он будет готов."));
        Q_EMIT finished();
        return;
    }
    m_job = std::make_unique<Job>(std::move(*pattern), *m_memo);
    m_job->replaceAll.emplace(m_job->pattern, m_memo->buffer(), Utf16(dialog().replaceText()));
    runSlice();
}

void FindReplace::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        runSlice();
    else
        QObject::timerEvent(event);
}

// One slice of the job, then back to the event loop: a timer of no delay
// brings the next slice once the events that came meanwhile are handled.
void FindReplace::runSlice()
{
    if (!m_job)
        return;
    if (m_job->memo->revision() != m_job->revision) {
        endJob(QStringLiteral("Текст изменился, поиск прерван."));
        return;
    }
    if (m_job->found) {
        // The slice after the one that found it.
        const search::Match match = *m_job->found;
        platform::Memo *memo = m_job->memo;
        const QString status = m_job->foundStatus;
        m_job.reset();
        m_memo = memo;
        selectMatch(match);
        endJob(status);
        return;
    }
    if (m_job->replaced) {
        commitReplaceAll();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    do {
        if (m_job->find) {
            search::FindJob &find = *m_job->find;
            switch (find.step(kStepBytes)) {
            case search::FindJob::State::Searching:
                continue;
            case search::FindJob::State::Found: {
                const search::Match match = find.match();
                QString status = m_job->prefix;
                if (find.wrapped())
                    status += m_job->direction == search::Direction::Forward
                                  ? QStringLiteral("Поиск продолжен с начала текста.")
                                  : QStringLiteral("Поиск продолжен с конца текста.");
                m_job->found = match;
                m_job->foundStatus = status;
                break;
            }
            case search::FindJob::State::NotFound:
                endJob(m_job->prefix +
                       QStringLiteral("Не найдено: «%1».").arg(dialog().findText()));
                return;
            case search::FindJob::State::Failed:
                endJob(QStringLiteral("Поиск остановлен: %1. Упростите выражение.")
                           .arg(QString::fromStdString(find.failure())));
                return;
            }
        } else {
            search::ReplaceAllJob &replaceAll = *m_job->replaceAll;
            switch (replaceAll.step(kStepBytes)) {
            case search::ReplaceAllJob::State::Working:
                continue;
            case search::ReplaceAllJob::State::Failed:
                endJob(QStringLiteral("Ошибка в тексте замены или в выражении: %1. Текст не "
                                      "изменён.")
                           .arg(QString::fromStdString(replaceAll.failure())));
                return;
            case search::ReplaceAllJob::State::Done: {
                if (replaceAll.count() == 0) {
                    endJob(QStringLiteral("Не найдено: «%1». Текст не изменён.")
                               .arg(dialog().findText()));
                    return;
                }
                m_job->replaced = true;
                break;
            }
            }
        }
    } while (!m_job->found && !m_job->replaced && clock.elapsed() < m_sliceMilliseconds);
    if (!m_timer.isActive()) {
        dialog().showStatus(m_job->find ? QStringLiteral("Поиск…") : QStringLiteral("Замена…"));
        m_timer.start(0, this);
    }
}

// In a slice of its own, as the memo takes in the whole new text: that alone
// costs a few tens of milliseconds for a book of 32 MiB.
void FindReplace::commitReplaceAll()
{
    platform::Memo &memo = *m_job->memo;
    const std::size_t count = m_job->replaceAll->count();
    text::Bytes text = m_job->replaceAll->takeText();
    m_job.reset();
    if (m_longEditUnderWay && m_longEditUnderWay(memo)) {
        endJob(QStringLiteral("Текст ещё создаётся, замена не сделана."));
        return;
    }
    const std::int32_t caret = memo.caretPosition();
    // The new text goes in whole, as one undo step back to the old one
    // (which is kept without a copy).
    memo.pauseUndo();
    memo.takeText(std::move(text));
    memo.resumeUndo(platform::Memo::UndoStep::UndoAndRedo);
    memo.setSelStart(std::min(caret, memo.length()));
    endJob(QStringLiteral("Заменено совпадений: %1.").arg(count));
}

void FindReplace::endJob(const QString &status)
{
    m_job.reset();
    m_timer.stop();
    if (m_dialog) {
        m_dialog->showStatus(status);
    }
    Q_EMIT finished();
}

void FindReplace::selectMatch(const search::Match &match)
{
    m_memo->setSelection(std::int32_t(match.offset), std::int32_t(match.end()));
    highlightFor(*m_memo).show(match.offset, match.length);
}

// Made at the first match, after the memo's other decorators, so that it
// is drawn over their colours.
MatchHighlight &FindReplace::highlightFor(platform::Memo &memo)
{
    std::unique_ptr<MatchHighlight> &highlight = m_highlights[&memo];
    if (!highlight)
        highlight = std::make_unique<MatchHighlight>(memo);
    return *highlight;
}

} // namespace windows
