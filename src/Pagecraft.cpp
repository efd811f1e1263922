// Leafsmith: start-up and lifetime.

#include "Application.h"
#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <memory>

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

    auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    auto tagDialog = std::make_unique<TForm2>(Form1);
    Form2 = tagDialog.get();
    auto aboutBox = std::make_unique<TForm3>(Form1);
    Form3 = aboutBox.get();

    // A window manager that opens new windows maximised does so itself; the
    // main window lays itself out for whatever size it is given.
    Form1->ShowAtStart();
    QApplication::exec();

    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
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
