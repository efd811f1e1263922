// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The window tests share one application object; each class runs in turn.
//
// LEAFSMITH_WINDOW_TESTS picks classes by name, comma-separated: "A,B" runs
// only those, "-A" runs all but A. The long random-action run and the large
// book are ctest entries of their own that way, each with its own timeout.

#include "QtTestRun.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

std::unique_ptr<QObject> MakeMainWindowTest();
std::unique_ptr<QObject> MakeTagDialogTest();
std::unique_ptr<QObject> MakeAboutBoxTest();
std::unique_ptr<QObject> MakeLayoutRuleTest();
std::unique_ptr<QObject> MakeRandomActionTest();
std::unique_ptr<QObject> MakeLargeBookTest();
std::unique_ptr<QObject> MakeUndoTest();
std::unique_ptr<QObject> MakeFileDropTest();
std::unique_ptr<QObject> MakeGenerateRunnerTest();

namespace {

bool Selected(const QObject &test)
{
    const QStringList names =
        qEnvironmentVariable("LEAFSMITH_WINDOW_TESTS").split(u',', Qt::SkipEmptyParts);
    const QString name = QString::fromLatin1(test.metaObject()->className());
    bool anyIncluded = false;
    for (const QString &entry : names) {
        if (entry == u'-' + name) {
            return false;
        }
        anyIncluded = anyIncluded || !entry.startsWith(u'-');
    }
    return !anyIncluded || names.contains(name);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeLayoutRuleTest());
    tests.push_back(MakeGenerateRunnerTest());
    tests.push_back(MakeMainWindowTest());
    tests.push_back(MakeTagDialogTest());
    tests.push_back(MakeUndoTest());
    tests.push_back(MakeFileDropTest());
    tests.push_back(MakeAboutBoxTest());
    tests.push_back(MakeRandomActionTest());
    tests.push_back(MakeLargeBookTest());
    std::vector<QObject *> selected;
    for (const auto &test : tests) {
        if (Selected(*test)) {
            selected.push_back(test.get());
        }
    }
    return testsupport::RunQtTests(selected, argc, argv);
}
