// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// How Generate sizes its slices from what the last one cost.

#include "SlicePacer.h"

#include <QObject>
#include <QTest>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using windows::SlicePacer;

constexpr std::int64_t kTarget = SlicePacer::kPassNanoseconds;

class SlicePacerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextSliceFollowsTheCostOfTheLast_data();
    void nextSliceFollowsTheCostOfTheLast();
    void theRestOfThePassShortensTheSlice_data();
    void theRestOfThePassShortensTheSlice();
    void aSliceThatSaysNothingChangesNothing();
    void restartForgetsWhatWasLearnt();
};

void SlicePacerTest::nextSliceFollowsTheCostOfTheLast_data()
{
    QTest::addColumn<double>("costPerTarget");
    QTest::addColumn<double>("expectedGrowth");
    // The last slice's bytes cost this share of the target; the next slice
    // is that many times the size of the last.
    QTest::newRow("exactly the target") << 1.0 << 1.0;
    QTest::newRow("twice the target") << 2.0 << 0.5;
    QTest::newRow("half the target") << 0.5 << 2.0;
    // One cheap pass is no licence for a long slice.
    QTest::newRow("next to nothing") << 0.001 << 4.0;
}

void SlicePacerTest::nextSliceFollowsTheCostOfTheLast()
{
    QFETCH(double, costPerTarget);
    QFETCH(double, expectedGrowth);
    SlicePacer pacer;
    const std::size_t first = pacer.sliceBytes();
    QVERIFY(first > 0);
    pacer.measured(first, std::int64_t(costPerTarget * double(kTarget)));
    QCOMPARE(double(pacer.sliceBytes()) / double(first), expectedGrowth);
}

void SlicePacerTest::theRestOfThePassShortensTheSlice_data()
{
    QTest::addColumn<double>("elsewherePerTarget");
    QTest::addColumn<double>("expectedGrowth");
    // The last slice's bytes cost half the pass; painting and the preview
    // took this share of it besides.
    QTest::newRow("nothing else") << 0.0 << 2.0;
    QTest::newRow("a quarter") << 0.25 << 1.5;
    QTest::newRow("half") << 0.5 << 1.0;
    // However busy the rest, a slice keeps a quarter of the pass.
    QTest::newRow("all of it") << 1.0 << 0.5;
    QTest::newRow("more than all") << 3.0 << 0.5;
}

void SlicePacerTest::theRestOfThePassShortensTheSlice()
{
    QFETCH(double, elsewherePerTarget);
    QFETCH(double, expectedGrowth);
    SlicePacer pacer;
    const std::size_t first = pacer.sliceBytes();
    pacer.measured(first, kTarget / 2, std::int64_t(elsewherePerTarget * double(kTarget)));
    QCOMPARE(double(pacer.sliceBytes()) / double(first), expectedGrowth);
}

void SlicePacerTest::aSliceThatSaysNothingChangesNothing()
{
    SlicePacer pacer;
    pacer.measured(pacer.sliceBytes(), kTarget / 2);
    const std::size_t learnt = pacer.sliceBytes();
    // The run ended before the slice appended anything, or the clock could
    // not tell its cost from nothing.
    pacer.measured(0, kTarget);
    pacer.measured(learnt, 0);
    QCOMPARE(pacer.sliceBytes(), learnt);
    // However dear its bytes, a slice still copies some.
    pacer.measured(learnt, 1000 * kTarget);
    QVERIFY(pacer.sliceBytes() > 0);
}

void SlicePacerTest::restartForgetsWhatWasLearnt()
{
    SlicePacer pacer;
    const std::size_t first = pacer.sliceBytes();
    pacer.measured(first, kTarget / 4);
    QVERIFY(pacer.sliceBytes() != first);
    pacer.restart();
    QCOMPARE(pacer.sliceBytes(), first);
}

} // namespace

std::unique_ptr<QObject> MakeSlicePacerTest()
{
    return std::make_unique<SlicePacerTest>();
}

#include "SlicePacerTest.moc"
