// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Generate from the event loop, on a clock of the test's own: every byte the
// book grows by costs a set time, so the passes of the event loop can be
// timed exactly.

#include "GenerateRunner.h"
#include "BookText.h"
#include "FakeControls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using windows::GenerateRunner;

constexpr std::int64_t kPass = GenerateRunner::kPassNanoseconds;
// What a byte of the book costs to append.
constexpr std::int64_t kNanosecondsPerBookByte = 20;
// The most a slice can run past its share: one stretch of the source, each
// byte of which may write three of the book ("<BR>" before a CR).
constexpr std::int64_t kStretchCost = 4096 * 3 * kNanosecondsPerBookByte;

// The output memo: each append moves the clock on by what its bytes cost,
// and one may run out of memory.
class CostlyMemo final : public fakes::FakeMemo
{
public:
    explicit CostlyMemo(std::int64_t &clock)
        : m_clock(clock)
    {}

    void append(markup::TextView bytes) override
    {
        if (outOfMemoryAfter && length() + std::int64_t(bytes.size()) > *outOfMemoryAfter) {
            throw std::bad_alloc();
        }
        FakeMemo::append(bytes);
        m_clock += std::int64_t(bytes.size()) * kNanosecondsPerBookByte;
    }

    std::optional<std::int64_t> outOfMemoryAfter;

private:
    std::int64_t &m_clock;
};

// The rest of every pass of the event loop (painting, the preview): an
// event that posts itself again, so that it comes once in each pass, before
// the pass's timers. It stamps the clock and takes its time.
class RestOfThePass final : public QObject
{
public:
    RestOfThePass(std::int64_t &clock, std::int64_t takes)
        : m_clock(clock)
        , m_takes(takes)
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        stamps.push_back(m_clock);
        m_clock += m_takes;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

    std::vector<std::int64_t> stamps;

private:
    std::int64_t &m_clock;
    std::int64_t m_takes;
};

struct Window
{
    std::int64_t clock = 0;
    fakes::FakeTextSource title{"T"};
    fakes::FakeTextSource author{"A"};
    fakes::FakeTextSource source;
    CostlyMemo output{clock};
    fakes::FakeProgressBar progress;
    fakes::FakeMessageBox messages;
    std::optional<markup::RunOutcome> outcome;
    GenerateRunner runner{
        markup::GeneratorControls{title, author, source, output, progress, messages},
        [this](markup::RunOutcome ended) { outcome = ended; },
        [this] {
            return clock;
        }};
};

class GenerateRunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPassEndsWithinItsShare_data();
    void everyPassEndsWithinItsShare();
    void runningOutOfMemoryEndsTheRunWithTheOneMessage();
};

void GenerateRunnerTest::everyPassEndsWithinItsShare_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("fetchedElsewhere");
    // Prose writes a byte of book for each byte of source; empty lines three.
    QTest::newRow("prose") << QByteArray("A line of prose, as a chapter has them.\r\n")
                           << qint64(0);
    QTest::newRow("empty lines") << QByteArray("\r\n") << qint64(0);
    // Painting and the preview take most of each pass: the slices shrink,
    // but never below a quarter of it.
    QTest::newRow("a busy pass") << QByteArray("\r\n") << qint64(20'000'000);
    QTest::newRow("a pass busier than its target") << QByteArray("\r\n") << qint64(40'000'000);
}

void GenerateRunnerTest::everyPassEndsWithinItsShare()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, fetchedElsewhere);
    const auto elsewhere = std::int64_t(fetchedElsewhere);
    Window window;
    std::string source;
    while (source.size() < 4 * 1024 * 1024) {
        source += line.toStdString();
    }
    window.source.setText(source);

    std::vector<std::int64_t> passes;
    {
        RestOfThePass rest(window.clock, elsewhere);
        window.runner.start();
        QTRY_VERIFY_WITH_TIMEOUT(window.outcome.has_value(), 60000);
        passes = rest.stamps;
    }

    QCOMPARE(*window.outcome, markup::RunOutcome::Finished);
    QVERIFY(window.output.bytes() == markup::ComposeBookText("T", "A", source));
    QVERIFY(passes.size() > 3);
    const std::int64_t share = std::clamp(kPass - elsewhere, kPass / 4, kPass);
    // The first slice knows nothing yet of what the rest of a pass takes, and
    // has the whole pass; every later one has its share.
    std::int64_t longestSlice = 0;
    for (std::size_t i = 2; i < passes.size(); ++i) {
        longestSlice = std::max(longestSlice, passes[i] - passes[i - 1] - elsewhere);
    }
    QVERIFY2(
        longestSlice <= share + kStretchCost,
        qPrintable(
            QStringLiteral("a slice of %1 ns, for a share of %2 ns").arg(longestSlice).arg(share)));
}

void GenerateRunnerTest::runningOutOfMemoryEndsTheRunWithTheOneMessage()
{
    Window window;
    window.source.setText(std::string(1024 * 1024, 'x'));
    window.output.outOfMemoryAfter = 512 * 1024;
    window.runner.start();
    QTRY_VERIFY_WITH_TIMEOUT(window.outcome.has_value(), 60000);
    QCOMPARE(*window.outcome, markup::RunOutcome::Failed);
    QCOMPARE(window.messages.shown.size(), std::size_t(1));
    QVERIFY(window.messages.shown.front() == markup::kNothingToProcessMessage);
    QVERIFY(!window.runner.isRunning());
}

} // namespace

std::unique_ptr<QObject> MakeGenerateRunnerTest()
{
    return std::make_unique<GenerateRunnerTest>();
}

#include "GenerateRunnerTest.moc"
