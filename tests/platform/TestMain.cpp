// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The platform tests share one application object; each class runs in turn.

#include "QtTestRun.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

// Declared here by hand, so a signature must match the definition in the test's own source file,
// or the program won't link.
std::unique_ptr<QObject> MakeMemoTest();
std::unique_ptr<QObject> MakeEditTest();
std::unique_ptr<QObject> MakeProgressBarTest();
std::unique_ptr<QObject> MakeSpeedButtonTest();
std::unique_ptr<QObject> MakeApplicationTest();

int main(int argc, char *argv[])
{
    // Widgets need an application object first. Being declared first, it also outlives the tests.
    QApplication application(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeMemoTest());
    tests.push_back(MakeEditTest());
    tests.push_back(MakeProgressBarTest());
    tests.push_back(MakeSpeedButtonTest());
    tests.push_back(MakeApplicationTest());
    // Bare pointers for the runner; the vector above keeps ownership until main() returns.
    std::vector<QObject *> all;
    for (const auto &test : tests)
        all.push_back(test.get());
    return testsupport::RunQtTests(all, argc, argv);
}
