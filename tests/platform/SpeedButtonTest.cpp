// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpeedButton.h"

#include "TestSupport.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::SpeedButton;

namespace {

// Fills the whole picture, its bottom-left pixel included, which makes it the colour the button
// treats as transparent. The marker is then the one part of the picture left to see.
const QColor kPink(255, 174, 201);
const QColor kMarker(0, 0, 255);

// A picture on the pink background with one marker pixel.
QPixmap Picture(QSize size, QPoint marker)
{
    // This format has no alpha channel, so transparency found later comes from the button and not
    // from the picture.
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPink);
    image.setPixelColor(marker, kMarker);
    return QPixmap::fromImage(image);
}

// Where the marker colour shows in the button's drawing; (-1, -1) when it
// does not show exactly once.
QPoint MarkerOnScreen(SpeedButton &button)
{
    const QImage drawn = button.grab().toImage();
    QPoint found(-1, -1);
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // An exact match: a marker that was blended or scaled to another colour does not
            // count.
            if (drawn.pixelColor(x, y) == kMarker) {
                found = QPoint(x, y);
                ++count;
            }
        }
    }
    return count == 1 ? found : QPoint(-1, -1);
}

} // namespace

// The focus and click tests need an active window and real mouse events. The picture tests use a
// button that is not shown and look at its glyph() or at what grab() renders.
class SpeedButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickLeavesTheFocusAndSelectionInTheEdit();
    void clickCountsOnlyWhenReleasedOverTheButton();
    void bottomLeftColourOfThePictureIsTransparent();
    void pictureMovesOnePixelWhilePressed_data();
    void pictureMovesOnePixelWhilePressed();
};

void SpeedButtonTest::clickLeavesTheFocusAndSelectionInTheEdit()
{
    QWidget window;
    // The layout belongs to the window and hands it the widgets added below, so they go when the
    // window leaves scope.
    auto *layout = new QHBoxLayout(&window);
    auto *edit = new QLineEdit(QStringLiteral("hello"));
    auto *button = new SpeedButton;
    button->setGlyph(Picture(QSize(30, 30), QPoint(5, 5)));
    layout->addWidget(edit);
    layout->addWidget(button);
    // hasFocus() holds just for a widget in the active window, so the test can't go on without
    // one.
    QVERIFY(ShowActive(&window));
    edit->setFocus();
    // Three characters from index 1 of "hello", which is "ell". The click must leave both the
    // start and the text as they are.
    edit->setSelection(1, 3);
    QSignalSpy clicks(button, &SpeedButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectionStart(), 1);
    QCOMPARE(edit->selectedText(), QStringLiteral("ell"));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(!button->isDown());
}

void SpeedButtonTest::clickCountsOnlyWhenReleasedOverTheButton()
{
    QWidget window;
    auto *button = new SpeedButton(&window);
    button->setGeometry(10, 10, 32, 32);
    QVERIFY(ShowActive(&window));
    QSignalSpy clicks(button, &SpeedButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    // (100, 100) is outside the 32 by 32 button, so letting go there drops the click begun at (16,
    // 16).
    QTest::mouseMove(button, QPoint(100, 100));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(clicks.count(), 0);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    // Another point than the press, but still over the button, so it counts.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicks.count(), 1);
}

void SpeedButtonTest::bottomLeftColourOfThePictureIsTransparent()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Row 7 is the lowest of 8, so (0, 7) is the bottom-left pixel that picks the transparent
    // colour.
    image.setPixelColor(0, 7, kPink);
    // The same colour in the opposite corner must vanish too: pixels are matched by colour, not by
    // place.
    image.setPixelColor(7, 0, kPink);
    image.setPixelColor(3, 3, Qt::black);
    SpeedButton button;
    button.setGlyph(QPixmap::fromImage(image));

    const QImage glyph = button.glyph().toImage();
    QCOMPARE(glyph.size(), QSize(8, 8));
    QCOMPARE(glyph.pixelColor(0, 7).alpha(), 0);
    QCOMPARE(glyph.pixelColor(7, 0).alpha(), 0);
    QCOMPARE(glyph.pixelColor(3, 3), QColor(Qt::black));
    QCOMPARE(glyph.pixelColor(4, 4), QColor(Qt::white));
}

void SpeedButtonTest::pictureMovesOnePixelWhilePressed_data()
{
    QTest::addColumn<bool>("flat");
    QTest::newRow("flat") << true;
    QTest::newRow("push-button frame") << false;
}

void SpeedButtonTest::pictureMovesOnePixelWhilePressed()
{
    QFETCH(bool, flat);
    SpeedButton button;
    button.setFlat(flat);
    button.setGlyph(Picture(QSize(10, 10), QPoint(2, 3)));
    // The 10 by 10 picture leaves (30 - 10) / 2 = 10 pixels on each side. The marker at (2, 3)
    // therefore shows at (12, 13), and one further right and down while the button is pressed.
    button.resize(30, 30);

    // Centred: the picture's top-left corner at (10, 10).
    QCOMPARE(MarkerOnScreen(button), QPoint(12, 13));
    button.setDown(true);
    QCOMPARE(MarkerOnScreen(button), QPoint(13, 14));
    button.setDown(false);
    QCOMPARE(MarkerOnScreen(button), QPoint(12, 13));
}

// Lets the test runner create the test without seeing its class.
std::unique_ptr<QObject> MakeSpeedButtonTest()
{
    return std::make_unique<SpeedButtonTest>();
}

#include "SpeedButtonTest.moc"
