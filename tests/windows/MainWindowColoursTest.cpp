// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The main window's output memo draws its markup in colour, and the source
// memo does not.

#include "MarkupColours.h"
#include "ProgramWindows.h"
#include "UPagecraft.h"
#include "Widgets.h"

#include <QImage>
#include <QTest>

namespace {

// Pixels of the memo in the markup's tag colour, give or take the
// antialiasing: drawn in a hue the text's own colour (grey) lacks.
int TagColouredPixels(platform::Memo &memo)
{
    const QImage image = memo.viewport()->grab().toImage();
    const QColor tag = platform::MarkupColours::ColoursFor(memo.palette()).tag;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.saturation() > 60 && std::abs(pixel.hue() - tag.hue()) < 20) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

class MainWindowColoursTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheOutputMemoColoursItsMarkup()
    {
        windows::ProgramWindows programWindows;
        TForm1 &window = programWindows.main();
        QVERIFY(testsupport::ShowActive(&window));
        const std::string markup = "<P ALIGN=\"CENTER\"><B>\xC3\xEB\xE0\xE2\xE0</B><BR>\r\n";
        window.Memo1.setText(markup);
        window.Memo2.setText(markup);
        QVERIFY(TagColouredPixels(window.Memo2) > 0);
        QCOMPARE(TagColouredPixels(window.Memo1), 0);
        window.Memo2.removeDecorator(&window.MarkupColours());
        QCOMPARE(TagColouredPixels(window.Memo2), 0);
    }
};

QTEST_MAIN(MainWindowColoursTest)
#include "MainWindowColoursTest.moc"
