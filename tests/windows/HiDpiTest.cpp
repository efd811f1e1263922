// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The windows on a dense screen. ctest runs this under QT_SCALE_FACTOR=2 and
// 1.5: the pictures must come from the files drawn at twice the size, not be
// stretched from the design size, and every control must keep its place and
// size in device-independent pixels.

#include "Memo.h"
#include "QtTestRun.h"
#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Whether a picture as shown matches the file pixel for pixel: the file's
// background (its bottom-left colour) transparent, everything else opaque
// and of the file's colour. Returns what differs, or an empty string.
QString DifferenceFromFile(const QImage &shown, const QString &file)
{
    // Both pictures are brought to the same 32-bit layout first, so a palette or a missing alpha
    // channel in the file cannot make equal colours compare as different.
    const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
    if (expected.isNull()) {
        return QStringLiteral("cannot read ") + file;
    }
    // The loop below indexes both pictures with the same x and y, so a size mismatch has to end
    // the comparison here.
    if (shown.size() != expected.size()) {
        return QStringLiteral("%1x%2 pixels shown, %3x%4 in %5")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height())
            .arg(file);
    }
    const QImage actual = shown.convertToFormat(QImage::Format_ARGB32);
    // The key colour is read from the file itself, at x = 0 on the last row.
    const QRgb background = expected.pixel(0, expected.height() - 1);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = actual.pixel(x, y);
            // Where the file has its background, only the alpha of the shown pixel counts, as the
            // colour under full transparency means nothing. Elsewhere all four channels must
            // match, so a half-transparent edge pixel counts as a difference.
            const bool same = want == background ? qAlpha(got) == 0 : got == want;
            if (!same) {
                return QStringLiteral("pixel %1,%2 is #%3, %4 has #%5")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16, QLatin1Char('0'))
                    .arg(file)
                    .arg(want, 8, 16, QLatin1Char('0'));
            }
        }
    }
    // The callers take an empty string as a match and print anything else as the reason for the
    // failure.
    return {};
}

} // namespace

// Checks the pictures first as files, then as the controls hold them, then as a button paints
// them, and last the geometry of both windows. Each test that needs windows builds its own set, so
// none depends on what another left behind.
class HiDpiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPictureHasItsTwiceSizeFile_data();
    void everyPictureHasItsTwiceSizeFile();
    void buttonsTakeTheTwiceSizePictures_data();
    void buttonsTakeTheTwiceSizePictures();
    void buttonsDrawTheirPictureAtFullResolution();
    void aboutPictureIsTheTwiceSizeOne();
    void mainWindowKeepsItsLayout();
    void aboutBoxKeepsItsLayout();

private:
    static void addButtons();
};

void HiDpiTest::initTestCase()
{
    // A skip here skips every test of the class. At a ratio of 1 the design-size files are the
    // right ones, so the checks for twice-size pictures would not apply.
    if (qApp->devicePixelRatio() <= 1.0) {
        QSKIP("needs a dense screen: run with QT_SCALE_FACTOR=2 or 1.5");
    }
}

void HiDpiTest::everyPictureHasItsTwiceSizeFile_data()
{
    QTest::addColumn<QString>("name");
    // Bars on the pixel grid look the same drawn again or enlarged; every
    // other picture has a curve or a slant that the finer grid traces anew.
    QTest::addColumn<bool>("onlyBars");
    // The rows with false require the @2x file to differ from a plain enlargement; the two rows
    // after the loop require it to be the same.
    for (const char *name :
         {"generate", "save", "line-break", "font", "image", "about", "about-book", "leafsmith"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    QTest::newRow("centre") << QStringLiteral("centre") << true;
    QTest::newRow("left") << QStringLiteral("left") << true;
}

void HiDpiTest::everyPictureHasItsTwiceSizeFile()
{
    QFETCH(QString, name);
    QFETCH(bool, onlyBars);
    const QImage design(QStringLiteral(":/pictures/%1.png").arg(name));
    const QImage twice(QStringLiteral(":/pictures/%1@2x.png").arg(name));
    QVERIFY(!design.isNull());
    QVERIFY2(!twice.isNull(), "no @2x file among the resources");
    QCOMPARE(twice.size(), 2 * design.size());
    // Fast transformation repeats pixels without blending, so each design pixel becomes a block of
    // 2 by 2. A twice-size file equal to this picture holds no detail beyond the design one.
    const QImage enlarged =
        design.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool sameAsEnlarged = twice.convertToFormat(QImage::Format_ARGB32) ==
                                enlarged.convertToFormat(QImage::Format_ARGB32);
    // The comparison works both ways: a curved picture that was merely enlarged fails, and so does
    // a picture of bars that strays from the pixel grid.
    QCOMPARE(sameAsEnlarged, onlyBars);
}

// Pairs each toolbar button with the base name of its picture. The values in a row must follow the
// order of the two columns, and the test fetches them by these column names.
void HiDpiTest::addButtons()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Generate") << QStringLiteral("SpeedButton1") << QStringLiteral("generate");
    QTest::newRow("save") << QStringLiteral("SpeedButton8") << QStringLiteral("save");
    QTest::newRow("line break") << QStringLiteral("SpeedButton2") << QStringLiteral("line-break");
    QTest::newRow("centred") << QStringLiteral("SpeedButton3") << QStringLiteral("centre");
    QTest::newRow("left") << QStringLiteral("SpeedButton4") << QStringLiteral("left");
    QTest::newRow("font") << QStringLiteral("SpeedButton5") << QStringLiteral("font");
    QTest::newRow("image") << QStringLiteral("SpeedButton6") << QStringLiteral("image");
    QTest::newRow("About") << QStringLiteral("SpeedButton7") << QStringLiteral("about");
}

void HiDpiTest::buttonsTakeTheTwiceSizePictures_data()
{
    addButtons();
}

void HiDpiTest::buttonsTakeTheTwiceSizePictures()
{
    QFETCH(QString, button);
    QFETCH(QString, picture);
    Windows windows;
    // The temporary byte array lives until the end of the full expression, so the pointer from
    // constData() stays valid throughout the call to Find.
    auto *control = Find<platform::SpeedButton>(windows.main(), button.toLatin1().constData());

    const QPixmap glyph = control->glyph();
    // The ratio is that of the chosen file, not of the screen: it is 2 at a scale of 1.5 as well.
    // 60 pixels at a ratio of 2 give the 30 device-independent pixels checked below.
    QCOMPARE(glyph.devicePixelRatio(), 2.0);
    QCOMPARE(glyph.size(), QSize(60, 60));
    QCOMPARE(glyph.deviceIndependentSize(), QSizeF(30, 30));
    const QString difference =
        DifferenceFromFile(glyph.toImage(), QStringLiteral(":/pictures/%1@2x.png").arg(picture));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void HiDpiTest::buttonsDrawTheirPictureAtFullResolution()
{
    // At 1.5 the 30 design pixels cover 45 pixels of the screen, so the 60 pixels of the file are
    // resampled and cannot be compared one by one.
    if (qApp->devicePixelRatio() != 2.0) {
        QSKIP("compares pixels one to one: only at a whole ratio of 2");
    }
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A flat button at rest has no frame: only its picture over the face.
    auto *button = Find<platform::SpeedButton>(window, "SpeedButton6");
    const QImage rendered = button->grab().toImage();
    // The button is 32 by 32 in device-independent pixels, so the grab has 64 by 64. The 60 pixel
    // picture then leaves 2 pixels on each side, which is the offset of the copy below.
    QCOMPARE(rendered.size(), 2 * button->size());

    // The picture is centred: one design pixel in, two pixels of the screen.
    const QImage picture = rendered.copy(2, 2, 60, 60);
    const QImage expected(QStringLiteral(":/pictures/image@2x.png"));
    // Background pixels are transparent in the glyph and show the button's face, whose colour the
    // file does not know, so the loop leaves them out.
    const QRgb background = expected.pixel(0, expected.height() - 1);
    int compared = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (expected.pixel(x, y) != background) {
                QCOMPARE(picture.pixel(x, y), expected.pixel(x, y));
                ++compared;
            }
        }
    }
    // More than 1800 of the 3600 pixels must have been compared. Without this floor, a picture
    // that came out as nothing but background would pass with no comparison made.
    QVERIFY(compared > 60 * 60 / 2);
}

void HiDpiTest::aboutPictureIsTheTwiceSizeOne()
{
    Windows windows;
    auto *image = Find<QLabel>(windows.aboutBox(), "Image1");

    const QPixmap picture = image->pixmap();
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    // Half of 308 by 232 is 154 by 116, the size aboutBoxKeepsItsLayout expects of the label.
    QCOMPARE(picture.size(), QSize(308, 232));
    const QString difference =
        DifferenceFromFile(picture.toImage(), QStringLiteral(":/pictures/about-book@2x.png"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void HiDpiTest::mainWindowKeepsItsLayout()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Widget geometry is in device-independent pixels, so these numbers hold at every scale factor
    // and must not be multiplied by the ratio.
    QCOMPARE(window.size(), QSize(963, 525));
    QCOMPARE(Find<QWidget>(window, "Edit1")->geometry(), QRect(64, 8, 313, 21));
    QCOMPARE(Find<QWidget>(window, "Edit2")->geometry(), QRect(64, 40, 313, 21));
    // The names are in order from left to right, which is not the order of their numbers. Each
    // button touches the next: the first is at 415 and the seventh at 415 + 6 * 32 = 607.
    const char *toolbar[] = {"SpeedButton8", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                             "SpeedButton5", "SpeedButton6", "SpeedButton7"};
    int left = 415;
    for (const char *name : toolbar) {
        QCOMPARE(Find<platform::SpeedButton>(window, name)->geometry(), QRect(left, 17, 32, 32));
        left += 32;
    }
    // The layout may still be settling after the window is exposed, so this comparison retries
    // while events run; those after it compare at once. The width is 963 - 416 = 547.
    QTRY_COMPARE(Find<platform::Memo>(window, "Memo2")->geometry(), QRect(416, 48, 547, 457));
    QCOMPARE(Find<platform::Memo>(window, "Memo1")->geometry(), QRect(8, 80, 369, 425));
    QCOMPARE(Find<platform::SpeedButton>(window, "SpeedButton1")->geometry(),
             QRect(380, 0, 35, 505));
    QCOMPARE(Find<QProgressBar>(window, "ProgressBar1")->geometry(), QRect(0, 508, 963, 17));
}

void HiDpiTest::aboutBoxKeepsItsLayout()
{
    Windows windows;
    TForm3 &about = windows.aboutBox();
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.size(), QSize(361, 239));
    QCOMPARE(Find<QGroupBox>(about, "GroupBox1")->geometry(), QRect(8, 8, 345, 193));
    QCOMPARE(Find<QLabel>(about, "Image1")->geometry(), QRect(8, 24, 154, 116));
    QCOMPARE(Find<QPushButton>(about, "Button1")->geometry(), QRect(280, 208, 75, 25));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Fixes the font resolution before any window exists, since the windows are built inside the
    // tests. Text then takes the same device-independent size whatever resolution the system
    // reports.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    HiDpiTest test;
    // The result becomes the exit code, by which ctest tells a pass from a failure.
    return testsupport::RunQtTests({&test}, argc, argv);
}

#include "HiDpiTest.moc"
