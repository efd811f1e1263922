// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the about box with clicks and keys and checks its contents, the ways it opens and hides,
// and how its picture blends into the background. Each test builds its own Windows fixture and
// finds child widgets by object name, so no window state passes from one test to the next. The
// keyboard test runs once for each row of its data function, which pairs a key with whether the
// box should hide.
class AboutBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsItsFixedContents();
    void aboutButtonShowsItOrBringsItToTheFront();
    void okEnterSpaceAndTheCloseBoxHideItEscapeDoesNot_data();
    void okEnterSpaceAndTheCloseBoxHideItEscapeDoesNot();
    void pictureCornersShowTheGroupBoxFace();
};

void AboutBoxTest::showsItsFixedContents()
{
    Windows windows;
    TForm3 &about = windows.aboutBox();
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(about.size(), QSize(361, 239));
    QCOMPARE(Find<QGroupBox>(about, "GroupBox1")->title(), QStringLiteral("О программе"));
    QCOMPARE(Find<QLabel>(about, "Label2")->text(), QStringLiteral("LEAFSMITH"));
    QVERIFY(Find<QLabel>(about, "Label2")->font().bold());
    QCOMPARE(Find<QLabel>(about, "Label2")->palette().color(QPalette::WindowText),
             QColor(0, 128, 0));
    QCOMPARE(Find<QLabel>(about, "Label3")->text(), QStringLiteral("v 1.0"));
    QCOMPARE(Find<QPushButton>(about, "Button1")->text(), QStringLiteral("OK"));
    QCOMPARE(Find<QLabel>(about, "Image1")->size(), QSize(154, 116));
}

void AboutBoxTest::aboutButtonShowsItOrBringsItToTheFront()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm3 &about = windows.aboutBox();
    auto *button = Find<platform::SpeedButton>(window, "SpeedButton7");

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Focus arrives through the event loop after the window is exposed, so it is polled rather
    // than compared once.
    QTRY_COMPARE(QApplication::focusWidget(), Find<QPushButton>(about, "Button1"));
    const QPoint placed = about.pos();

    // The main window is made active again first, so the second click has to bring an already open
    // box forward without moving it.
    window.activateWindow();
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(about.isVisible());
    QCOMPARE(about.pos(), placed);
    QTRY_COMPARE(QApplication::activeWindow(), &about);
}

void AboutBoxTest::okEnterSpaceAndTheCloseBoxHideItEscapeDoesNot_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hides");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void AboutBoxTest::okEnterSpaceAndTheCloseBoxHideItEscapeDoesNot()
{
    QFETCH(int, key);
    QFETCH(bool, hides);

    Windows windows;
    windows.main().show();
    TForm3 &about = windows.aboutBox();
    about.Show();
    auto *ok = Find<QPushButton>(about, "Button1");
    QTRY_COMPARE(QApplication::focusWidget(), ok);

    QTest::keyClick(ok, Qt::Key(key));
    // After the Escape row the box is still open, so the Show below meets a visible box there and
    // a hidden one in the other rows.
    QCOMPARE(about.isVisible(), !hides);

    // The close box and a click on OK hide it too, and it stays alive.
    about.Show();
    QVERIFY(about.close());
    QVERIFY(!about.isVisible());
    about.Show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

void AboutBoxTest::pictureCornersShowTheGroupBoxFace()
{
    Windows windows;
    TForm3 &about = windows.aboutBox();
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *picture = Find<QLabel>(about, "Image1");
    const QImage rendered = about.grab().toImage();
    // Bottom left pixel of the picture: with a height of 116, y is 115. The pixel beside it has x
    // = -2, just outside the picture's left edge.
    const QPoint corner = picture->mapTo(&about, QPoint(0, picture->height() - 1));
    const QPoint nextToPicture = picture->mapTo(&about, QPoint(-2, picture->height() - 1));

    const QColor brown(185, 122, 87);
    // Matching the neighbouring pixel would not be enough if both were brown, so brown is ruled
    // out separately.
    QVERIFY(rendered.pixelColor(corner) != brown);
    QCOMPARE(rendered.pixelColor(corner), rendered.pixelColor(nextToPicture));
    // Only the corners: the book in the middle is drawn.
    const QPoint middle = picture->mapTo(&about, picture->rect().center());
    QVERIFY(rendered.pixelColor(middle) != rendered.pixelColor(nextToPicture));
}

// The class is defined in this source file alone, so a runner elsewhere gets it as a plain QObject
// that it owns.
std::unique_ptr<QObject> MakeAboutBoxTest()
{
    return std::make_unique<AboutBoxTest>();
}

#include "AboutBoxTest.moc"
