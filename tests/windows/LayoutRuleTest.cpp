// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "LayoutRule.h"

#include <QTest>

#include <memory>

// The arithmetic alone, over sizes a window can hardly be given.
class LayoutRuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void halvesRoundToTheEvenNeighbour_data();
    void halvesRoundToTheEvenNeighbour();
    void tinyAndHugeClientAreas_data();
    void tinyAndHugeClientAreas();
};

// The odd values tell the rounding rules apart. -125 gives -62.5 and goes to -62, where rounding
// down would give -63; -123 gives -61.5 and also goes to -62, where truncation would give -61. The
// even -122 must come out exact.
void LayoutRuleTest::halvesRoundToTheEvenNeighbour_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("half");
    QTest::newRow("-125 -> -62") << -125 << -62;
    QTest::newRow("-123 -> -62") << -123 << -62;
    QTest::newRow("-5 -> -2") << -5 << -2;
    QTest::newRow("-1 -> 0") << -1 << 0;
    QTest::newRow("1 -> 0") << 1 << 0;
    QTest::newRow("3 -> 2") << 3 << 2;
    QTest::newRow("5 -> 2") << 5 << 2;
    QTest::newRow("-122 -> -61") << -122 << -61;
}

void LayoutRuleTest::halvesRoundToTheEvenNeighbour()
{
    QFETCH(int, value);
    QFETCH(int, half);
    QCOMPARE(windows::HalveRoundingToEven(value), half);
}

// Differences that would be negative come out as their absolute value: at width 1 the output memo
// is |1 - 416| = 415 wide. The button keeps its earlier height unless the client height less 20 is
// greater, and its top is half of what remains. In the last row that is (505 - 2980) / 2 =
// -1237.5, rounded to the even -1238.
void LayoutRuleTest::tinyAndHugeClientAreas_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonBefore");
    QTest::addColumn<int>("outputWidth");
    QTest::addColumn<int>("outputHeight");
    QTest::addColumn<int>("sourceHeight");
    QTest::addColumn<int>("buttonHeight");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("1 x 1") << 1 << 1 << 185 << 415 << 67 << 99 << 185 << -102;
    QTest::newRow("0 x 0") << 0 << 0 << 185 << 416 << 68 << 100 << 185 << -102;
    QTest::newRow("4000 x 3000") << 4000 << 3000 << 505 << 3584 << 2932 << 2900 << 2980 << 0;
    QTest::newRow("shrunk below a tall button")
        << 963 << 525 << 2980 << 547 << 457 << 425 << 2980 << -1238;
}

void LayoutRuleTest::tinyAndHugeClientAreas()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, buttonBefore);
    // The lefts and tops are those of the real window; only the client size and the button's
    // earlier height vary by row.
    const windows::MainLayout layout =
        windows::ComputeMainLayout({.clientWidth = width,
                                    .clientHeight = height,
                                    .outputMemoLeft = 416,
                                    .outputMemoTop = 48,
                                    .sourceMemoTop = 80,
                                    .generateButtonHeight = buttonBefore});
    // QTEST looks the expected value up by column name, so these strings must match the names in
    // the data function.
    QTEST(layout.outputMemoWidth, "outputWidth");
    QTEST(layout.outputMemoHeight, "outputHeight");
    QTEST(layout.sourceMemoHeight, "sourceHeight");
    QTEST(layout.generateButtonHeight, "buttonHeight");
    QTEST(layout.generateButtonTop, "buttonTop");
}

std::unique_ptr<QObject> MakeLayoutRuleTest()
{
    return std::make_unique<LayoutRuleTest>();
}

#include "LayoutRuleTest.moc"
