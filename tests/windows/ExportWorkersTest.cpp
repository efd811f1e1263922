// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The export's workers on their own: the chapter finder and the export job,
// each started, cancelled or left behind by the object that started it, and
// the detached threads they run on. Built and run under ThreadSanitizer too.

#include "BookCopy.h"
#include "BookExportJob.h"
#include "ChapterFinder.h"
#include "DetachedWorker.h"
#include "ExportMessages.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A book whose header gives its title and author, then two chapters.
const std::u16string kBook =
    u"<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov "
    u"Izude\" > \"<BR>Моя книга<BR><BR>\r\nДжон Доу<BR><BR>\r\n"
    u"<DIV ALIGN=\"LEFT\">Вступление.<BR>\r\n"
    u"<DIV ALIGN=\"CENTER\">Глава 1</DIV><BR>\r\nТекст первой.<BR>\r\n"
    u"<DIV ALIGN=\"CENTER\">Глава 2</DIV><BR>\r\nТекст второй.<BR>";

// Holds a worker inside the book's source until the test opens it, so that
// what the window does meanwhile can be looked at. A worker that is never
// let in gives up after a minute and says so, instead of hanging the test.
class Gate
{
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // On the worker.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, 60s, [this] { return m_open; })) {
            m_gaveUp = true;
        }
    }
    bool waitUntilEntered()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 60s, [this] { return m_entered; });
    }
    bool gaveUp() const
    {
        std::lock_guard lock(m_mutex);
        return m_gaveUp;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_entered = false;
    bool m_gaveUp = false;
};

// Something the book's source holds, as it holds the copy of the memo's
// bytes: says on which thread it was let go.
class Held
{
public:
    std::shared_ptr<int> token()
    {
        return std::shared_ptr<int>(new int(0), [this](const int *value) {
            delete value;
            std::lock_guard lock(m_mutex);
            m_freedOn = std::this_thread::get_id();
        });
    }
    std::optional<std::thread::id> freedOn() const
    {
        std::lock_guard lock(m_mutex);
        return m_freedOn;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<std::thread::id> m_freedOn;
};

// A book held whole as UTF-16, its own copy.
class OwnedText : public bookexport::BookText
{
public:
    explicit OwnedText(std::u16string book)
        : m_book(std::move(book))
        , m_text(m_book)
    {}
    bool read(std::u16string &text, std::size_t wanted) override
    {
        return m_text.read(text, wanted);
    }
    void rewind() override { m_text.rewind(); }

private:
    std::u16string m_book;
    bookexport::Utf16BookText m_text;
};

// The book, given on the worker once `gate` (if any) lets it through.
windows::BookTextSource BookSource(Held &held, Gate *gate = nullptr, std::u16string book = kBook)
{
    return [token = held.token(), gate,
            book = std::move(book)]() -> std::unique_ptr<bookexport::BookText> {
        if (gate != nullptr) {
            gate->pass();
        }
        return std::make_unique<OwnedText>(book);
    };
}

bookexport::Metadata Details(const char *title)
{
    bookexport::Metadata metadata;
    metadata.title = title;
    metadata.author = "Джон Доу";
    return metadata;
}

} // namespace

class ExportWorkersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void theFinderFindsTheChaptersOnAWorker_data();
    void theFinderFindsTheChaptersOnAWorker();
    void aFinderThatGoesFirstNeitherWaitsNorHears();
    void theJobMakesTheBookOnAWorker_data();
    void theJobMakesTheBookOnAWorker();
    void aFailureComesBackInRussian();
    void aCancelledJobGivesNoBytes();
    void aJobThatGoesFirstCancelsItsWorkerWithoutWaiting();
    void theApplicationCanWaitForEveryWorker();
    void aBookCopyHoldsTheBytesWhateverItsRoom_data();
    void aBookCopyHoldsTheBytesWhateverItsRoom();
    void aBookCopyThatGoesFirstHearsNothing();
};

void ExportWorkersTest::cleanup()
{
    // Nothing of one test runs on into the next.
    windows::WaitForDetachedWorkers();
    QCoreApplication::processEvents();
}

void ExportWorkersTest::theFinderFindsTheChaptersOnAWorker_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("two chapters") << QString::fromStdU16String(kBook)
                                  << QStringList{u"Глава 1"_qs, u"Глава 2"_qs};
    QTest::newRow("none") << u"Просто текст.<BR>\r\nИ ещё строка.<BR>"_qs << QStringList{};
}

void ExportWorkersTest::theFinderFindsTheChaptersOnAWorker()
{
    QFETCH(QString, book);
    QFETCH(QStringList, titles);
    Held held;
    std::atomic<bool> readOnTheWindowsThread{true};
    windows::ChapterFinder finder([source = BookSource(held, nullptr, book.toStdU16String()),
                                   window = std::this_thread::get_id(), &readOnTheWindowsThread] {
        readOnTheWindowsThread = std::this_thread::get_id() == window;
        return source();
    });
    QSignalSpy found(&finder, &windows::ChapterFinder::found);
    finder.start();
    QVERIFY(found.wait(60000));
    QVERIFY(!readOnTheWindowsThread);
    QVERIFY(finder.titles().has_value());
    QStringList shown;
    for (const std::string &title : *finder.titles()) {
        shown << QString::fromStdString(title);
    }
    QCOMPARE(shown, titles);
    // The copy of the book was let go by the worker, not by the window.
    windows::WaitForDetachedWorkers();
    QVERIFY(held.freedOn().has_value());
    QVERIFY(*held.freedOn() != std::this_thread::get_id());
}

void ExportWorkersTest::aFinderThatGoesFirstNeitherWaitsNorHears()
{
    Held held;
    Gate gate;
    QObject listener;
    bool heard = false;
    {
        windows::ChapterFinder finder(BookSource(held, &gate));
        connect(&finder, &windows::ChapterFinder::found, &listener, [&heard] { heard = true; });
        finder.start();
        QVERIFY(gate.waitUntilEntered());
    }
    // The finder went while its worker was held: had it waited, the worker
    // would have given up at the gate first.
    gate.open();
    windows::WaitForDetachedWorkers();
    QVERIFY(!gate.gaveUp());
    QCoreApplication::processEvents();
    QVERIFY(!heard);
    QVERIFY(held.freedOn().has_value());
    QVERIFY(*held.freedOn() != std::this_thread::get_id());
}

void ExportWorkersTest::theJobMakesTheBookOnAWorker_data()
{
    QTest::addColumn<bookexport::Format>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("inside");
    QTest::newRow("FB2") << bookexport::Format::Fb2 << QByteArray("<?xml")
                         << u"Текст второй."_qs.toUtf8();
    // Compressed: only the container's signature and a member's name show.
    QTest::newRow("EPUB") << bookexport::Format::Epub << QByteArray("PK\x03\x04")
                          << QByteArray("application/epub+zip");
}

void ExportWorkersTest::theJobMakesTheBookOnAWorker()
{
    QFETCH(bookexport::Format, format);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, inside);
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    Held held;
    windows::BookExportJob job(format, BookSource(held), Details("Моя книга"),
                               pictures.path().toStdString());
    QCOMPARE(job.format(), format);
    QSignalSpy finished(&job, &windows::BookExportJob::finished);
    job.start();
    QVERIFY(finished.wait(60000));
    // The worker's reports reach the window.
    QVERIFY(job.progress() > 0);
    const windows::BookExportJob::Outcome outcome = job.takeOutcome();
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QVERIFY(!outcome.cancelled);
    const QByteArray bytes(outcome.bytes.data(), qsizetype(outcome.bytes.size()));
    QVERIFY(bytes.startsWith(start));
    QVERIFY(bytes.contains(inside));
    windows::WaitForDetachedWorkers();
    QVERIFY(held.freedOn().has_value());
    QVERIFY(*held.freedOn() != std::this_thread::get_id());
}

void ExportWorkersTest::aFailureComesBackInRussian()
{
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    Held held;
    // A book file must have a title.
    windows::BookExportJob job(bookexport::Format::Fb2, BookSource(held), Details(""),
                               pictures.path().toStdString());
    QSignalSpy finished(&job, &windows::BookExportJob::finished);
    job.start();
    QVERIFY(finished.wait(60000));
    const windows::BookExportJob::Outcome outcome = job.takeOutcome();
    QVERIFY(outcome.bytes.empty());
    QVERIFY(!outcome.cancelled);
    const bookexport::ExportError noTitle(bookexport::ExportProblem::NoTitle, "no title");
    QCOMPARE(outcome.failure, windows::ExportFailureMessage(noTitle, bookexport::Format::Fb2));
    QVERIFY(outcome.failure.contains(u"нет названия"_qs));
}

void ExportWorkersTest::aCancelledJobGivesNoBytes()
{
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    Held held;
    Gate gate;
    windows::BookExportJob job(bookexport::Format::Epub, BookSource(held, &gate),
                               Details("Моя книга"), pictures.path().toStdString());
    QSignalSpy finished(&job, &windows::BookExportJob::finished);
    job.start();
    QVERIFY(gate.waitUntilEntered());
    job.cancel();
    gate.open();
    QVERIFY(finished.wait(60000));
    const windows::BookExportJob::Outcome outcome = job.takeOutcome();
    QVERIFY(outcome.cancelled);
    QVERIFY(outcome.bytes.empty());
    QVERIFY(outcome.failure.isEmpty());
}

void ExportWorkersTest::aJobThatGoesFirstCancelsItsWorkerWithoutWaiting()
{
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    Held held;
    Gate gate;
    QObject listener;
    bool heard = false;
    {
        windows::BookExportJob job(bookexport::Format::Epub, BookSource(held, &gate),
                                   Details("Моя книга"), pictures.path().toStdString());
        connect(&job, &windows::BookExportJob::finished, &listener, [&heard] { heard = true; });
        job.start();
        QVERIFY(gate.waitUntilEntered());
    }
    gate.open();
    windows::WaitForDetachedWorkers();
    QVERIFY(!gate.gaveUp());
    QCoreApplication::processEvents();
    QVERIFY(!heard);
    QVERIFY(held.freedOn().has_value());
    QVERIFY(*held.freedOn() != std::this_thread::get_id());
}

void ExportWorkersTest::theApplicationCanWaitForEveryWorker()
{
    constexpr int kWorkers = 3;
    Gate gate;
    std::atomic<int> ended{0};
    for (int i = 0; i < kWorkers; ++i) {
        windows::RunDetached([&gate, &ended] {
            gate.pass();
            // Long enough after the gate that a wait which returned early
            // would be caught with work still to do.
            std::this_thread::sleep_for(50ms);
            ++ended;
        });
    }
    gate.open();
    windows::WaitForDetachedWorkers();
    QCOMPARE(ended.load(), kWorkers);
    QVERIFY(!gate.gaveUp());
}

// The room is made for the book as it was when the details opened; the
// book may have grown or shrunk by the time it is copied, and the copy is
// the book as it is then.
void ExportWorkersTest::aBookCopyHoldsTheBytesWhateverItsRoom_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("size");
    QTest::newRow("the same") << 3 << 3;
    QTest::newRow("grown past its room") << 3 << 5;
    QTest::newRow("shrunk") << 5 << 3;
    QTest::newRow("empty") << 0 << 0;
}

void ExportWorkersTest::aBookCopyHoldsTheBytesWhateverItsRoom()
{
    QFETCH(int, room);
    QFETCH(int, size);
    // Mebibytes, so that the room is large blocks as a long book's is.
    const std::size_t mebibyte = std::size_t{1} << 20;
    std::string bytes(std::size_t(size) * mebibyte, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = char('a' + i % 23);
    }
    windows::BookCopy copy(std::size_t(room) * mebibyte);
    QSignalSpy ready(&copy, &windows::BookCopy::ready);
    copy.start();
    QVERIFY(ready.wait(60000));
    const windows::BookCopy::Book book = copy.fill(bytes);
    QVERIFY(book != nullptr);
    QVERIFY(std::string_view(*book) == bytes);
}

void ExportWorkersTest::aBookCopyThatGoesFirstHearsNothing()
{
    QObject listener;
    bool heard = false;
    {
        windows::BookCopy copy(std::size_t{64} << 20);
        connect(&copy, &windows::BookCopy::ready, &listener, [&heard] { heard = true; });
        copy.start();
    }
    windows::WaitForDetachedWorkers();
    QCoreApplication::processEvents();
    QVERIFY(!heard);
}

QTEST_GUILESS_MAIN(ExportWorkersTest)
#include "ExportWorkersTest.moc"
