// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ProgressBar.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTest>

#include <memory>
#include <stdexcept>

using platform::ProgressBar;

// Every test starts from a new widget and bar, since Qt Test calls init() before and cleanup()
// after each test function and each of its data rows. The bar's own numbers are checked right
// after a call, the widget's once showPending() has run the events.
class ProgressBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void maximumBelowMinimumIsRejectedAndTheRangeKept();
    void minimumAboveMaximumMovesBoth();
    void positionBeyondTheMaximumIsAcceptedAndShownFull_data();
    void positionBeyondTheMaximumIsAcceptedAndShownFull();
    void widgetShowsTheLatestPositionAfterEvents();

private:
    // What the widget shows once the event loop has run.
    void showPending() { QCoreApplication::processEvents(); }

    std::unique_ptr<QProgressBar> m_widget;
    // Declared after m_widget and so destroyed before it, the same order as in cleanup().
    std::unique_ptr<ProgressBar> m_bar;
};

void ProgressBarTest::init()
{
    m_widget = std::make_unique<QProgressBar>();
    m_bar = std::make_unique<ProgressBar>(m_widget.get());
}

void ProgressBarTest::cleanup()
{
    // The bar was given a bare pointer to the widget, so it goes first.
    m_bar.reset();
    m_widget.reset();
}

void ProgressBarTest::maximumBelowMinimumIsRejectedAndTheRangeKept()
{
    QCOMPARE(m_bar->min(), 0);
    QCOMPARE(m_bar->max(), 100);
    m_bar->setPosition(40);
    m_bar->setMin(0);
    // -1 lies below the minimum of 0. The throw must leave the range, the position and the widget
    // as they were.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_bar->setMax(-1));
    QCOMPARE(m_bar->min(), 0);
    QCOMPARE(m_bar->max(), 100);
    QCOMPARE(m_bar->position(), 40);
    showPending();
    QCOMPARE(m_widget->minimum(), 0);
    QCOMPARE(m_widget->maximum(), 100);
    QCOMPARE(m_widget->value(), 40);

    // Equal ends are a valid range.
    m_bar->setMax(0);
    QCOMPARE(m_bar->max(), 0);
}

void ProgressBarTest::minimumAboveMaximumMovesBoth()
{
    m_bar->setMax(10);
    // 20 lies above the maximum of 10 and pulls it along, giving 20..20. Lowering the minimum to
    // -5 afterwards moves one end and gives -5..20.
    m_bar->setMin(20);
    QCOMPARE(m_bar->min(), 20);
    QCOMPARE(m_bar->max(), 20);
    m_bar->setMin(-5);
    QCOMPARE(m_bar->min(), -5);
    QCOMPARE(m_bar->max(), 20);
}

void ProgressBarTest::positionBeyondTheMaximumIsAcceptedAndShownFull_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    // A source of six bytes: range 0..5, last position 6.
    QTest::newRow("six bytes") << 5 << 6;
    // A source of one byte: range 0..0, position 1.
    QTest::newRow("one byte") << 0 << 1;
}

void ProgressBarTest::positionBeyondTheMaximumIsAcceptedAndShownFull()
{
    QFETCH(int, max);
    QFETCH(int, position);
    m_bar->setMin(0);
    m_bar->setMax(max);
    m_bar->setPosition(position);
    QCOMPARE(m_bar->position(), position);
    showPending();
    // Full, and not the busy bar that an empty widget range would show.
    QVERIFY(m_widget->maximum() > m_widget->minimum());
    // In the "one byte" row the bar's own range is 0..0, so the widget has to hold a different,
    // non-empty range to look full.
    QCOMPARE(m_widget->value(), m_widget->maximum());
    QVERIFY(!m_widget->isTextVisible());
}

void ProgressBarTest::widgetShowsTheLatestPositionAfterEvents()
{
    m_bar->setMax(1000);
    // No events run inside the loop, so the widget is judged by the last of the 700 positions.
    for (int position = 1; position <= 700; ++position)
        m_bar->setPosition(position);
    showPending();
    QCOMPARE(m_widget->value(), 700);
    // A step back from 700 to 3 must show as well.
    m_bar->setPosition(3);
    showPending();
    QCOMPARE(m_widget->value(), 3);
}

std::unique_ptr<QObject> MakeProgressBarTest()
{
    return std::make_unique<ProgressBarTest>();
}

#include "ProgressBarTest.moc"
