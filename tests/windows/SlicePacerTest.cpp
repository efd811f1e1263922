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

constexpr std::int64_t kPass = SlicePacer::kPassNanoseconds;

class SlicePacerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextSliceFollowsWhatTheLastPassCost_data();
    void nextSliceFollowsWhatTheLastPassCost();
    void aSliceThatSaysNothingChangesNothing();
    void restartForgetsWhatWasLearnt();
};

void SlicePacerTest::nextSliceFollowsWhatTheLastPassCost_data()
{
    QTest::addColumn<double>("costPerPass");
    QTest::addColumn<double>("elsewherePerPass");
    QTest::addColumn<double>("expectedGrowth");
    // The last slice's bytes cost this share of a pass, and painting and the
    // preview took that share besides; the next slice is that many times the
    // size of the last.
    QTest::newRow("exactly the pass") << 1.0 << 0.0 << 1.0;
    QTest::newRow("twice the pass") << 2.0 << 0.0 << 0.5;
    QTest::newRow("half the pass") << 0.5 << 0.0 << 2.0;
    // One cheap pass is no licence for a long slice.
    QTest::newRow("next to nothing") << 0.001 << 0.0 << 4.0;
    QTest::newRow("a quarter elsewhere") << 0.5 << 0.25 << 1.5;
    QTest::newRow("half elsewhere") << 0.5 << 0.5 << 1.0;
    // However busy the rest, a slice keeps a quarter of the pass.
    QTest::newRow("all of it elsewhere") << 0.5 << 1.0 << 0.5;
    QTest::newRow("more than all elsewhere") << 0.5 << 3.0 << 0.5;
}

void SlicePacerTest::nextSliceFollowsWhatTheLastPassCost()
{
    QFETCH(double, costPerPass);
    QFETCH(double, elsewherePerPass);
    QFETCH(double, expectedGrowth);
    SlicePacer pacer;
    const std::size_t first = pacer.sliceBytes();
    QVERIFY(first > 0);
    pacer.measured(first, std::int64_t(costPerPass * double(kPass)),
                   std::int64_t(elsewherePerPass * double(kPass)));
    QCOMPARE(double(pacer.sliceBytes()) / double(first), expectedGrowth);
}

void SlicePacerTest::aSliceThatSaysNothingChangesNothing()
{
    SlicePacer pacer;
    pacer.measured(pacer.sliceBytes(), kPass / 2);
    const std::size_t learnt = pacer.sliceBytes();
    // The run ended before the slice appended anything, or the clock could
    // not tell its cost from nothing.
    pacer.measured(0, kPass);
    pacer.measured(learnt, 0);
    QCOMPARE(pacer.sliceBytes(), learnt);
    // However dear its bytes, a slice still copies some.
    pacer.measured(learnt, 1000 * kPass);
    QCOMPARE(pacer.sliceBytes(), SlicePacer::kFewestSliceBytes);
}

void SlicePacerTest::restartForgetsWhatWasLearnt()
{
    SlicePacer pacer;
    const std::size_t first = pacer.sliceBytes();
    pacer.measured(first, kPass / 4);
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
