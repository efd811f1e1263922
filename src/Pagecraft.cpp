// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Leafsmith: start-up and lifetime.

#include "Application.h"
#include "Cp1251.h"
#include "ProgramWindows.h"
#include "UPagecraft.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

// The desktop entry, the software centre listing and the icon all carry this
// id; naming the running program by it lets docks match its window to them.
constexpr auto kDesktopFileName = u"io.github.leafsmith.Leafsmith";

// The program's own texts are Russian whatever the desktop's language, so
// Qt's texts (the file dialog, the boxes' standard buttons) are Russian too,
// when Qt's Russian translation is installed; without it they stay English.
void InstallQtRussian(QTranslator &translator)
{
    if (translator.load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

int RunLeafsmith(QApplication &application)
{
    application.setWindowIcon(QIcon(QStringLiteral(":/pictures/leafsmith.png")));
    // The main window decides when the program ends, open dialogs or not.
    application.setQuitOnLastWindowClosed(false);

    platform::Application::SetTitle(QStringLiteral("Leafsmith"));

    // Books are read and written in windows-1251, which a Qt built without
    // ICU lacks: said once at start rather than found out at the first book.
    if (const std::optional<std::string> problem = platform::Cp1251CodecProblem()) {
        platform::Application::ShowErrorBox(QString::fromStdString(*problem));
        return 1;
    }

    windows::ProgramWindows windows;
    // A window manager that opens new windows maximised does so itself; the
    // main window lays itself out for whatever size it is given.
    windows.main().ShowAtStart();
    QApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Leafsmith"));
    QApplication::setApplicationVersion(QStringLiteral(LEAFSMITH_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromUtf16(kDesktopFileName));
    QTranslator qtRussian;
    InstallQtRussian(qtRussian);
    try {
        return RunLeafsmith(application);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Leafsmith could not start: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Leafsmith could not start.\n");
    }
    return 1;
}
