// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "QtTestRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace testsupport {

namespace {

// Runs the given Qt Test objects one after another and folds their results into one exit code.
// Each run writes a text log into a temporary folder, and the summary line read back from it gives
// the passed, failed and skipped counts. The sums decide between failure, skipped and success;
// only success goes on to report skips per class.
struct Totals
{
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

// Qt Test's own summary line of a text log.
Totals ReadTotals(const QString &logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // MultilineOption lets ^ match at the start of the summary line, which is not the first line
    // of the log.
    static const QRegularExpression line(
        QStringLiteral("^Totals: (\\d+) passed, (\\d+) failed, (\\d+) skipped"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

void LogSkipped(const QObject &test, int skipped)
{
    const QString path = qEnvironmentVariable("LEAFSMITH_SKIPPED_LOG");
    if (path.isEmpty() || skipped == 0)
        return;
    QFile log(path);
    // Append keeps the lines that earlier classes wrote.
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(QByteArray(test.metaObject()->className()) + ' ' + QByteArray::number(skipped) +
                  '\n');
}

} // namespace

int RunQtTests(const std::vector<QObject *> &tests, int argc, char *argv[])
{
    if (tests.empty()) {
        std::fprintf(stderr, "no test class selected: nothing ran\n");
        return 1;
    }
    QTemporaryDir logs;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int failures = 0;
    int functionsRun = 0;
    int skippedFunctions = 0;
    std::vector<std::pair<QObject *, int>> skippedBy;
    for (QObject *test : tests) {
        const QString log = logs.filePath(QString::fromLatin1(test->metaObject()->className()));
        QStringList withLogs = arguments;
        // Naming an output file would silence the console, so the second -o asks for that output
        // too.
        withLogs << QStringLiteral("-o") << log + QStringLiteral(",txt") << QStringLiteral("-o")
                 << QStringLiteral("-,txt");
        failures += QTest::qExec(test, withLogs);
        const Totals totals = ReadTotals(log);
        // Qt counts initTestCase and cleanupTestCase among the passed.
        functionsRun += totals.passed + totals.failed + totals.skipped - 2;
        skippedFunctions += totals.skipped;
        skippedBy.emplace_back(test, totals.skipped);
    }
    if (failures != 0)
        return 1;
    // The first condition keeps 0 == 0 from counting as a skipped run.
    if (functionsRun > 0 && skippedFunctions == functionsRun)
        return kSkippedExitCode;
    // Done last, so a failed or wholly skipped run logs nothing here.
    for (const auto &[test, skipped] : skippedBy)
        LogSkipped(*test, skipped);
    return 0;
}

} // namespace testsupport
