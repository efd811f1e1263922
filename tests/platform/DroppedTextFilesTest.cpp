// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Files dropped from a file manager: real files in a temporary folder, named
// by a real drop event's text/uri-list.

#include "DroppedTextFiles.h"
#include "EncodingSamples.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::DroppedText;
using platform::DropRefusal;

namespace {

// Makes real files, folders, pipes, sockets and links in a temporary folder, sends their paths
// through a drop event's URL list and checks what ReadDroppedTextFiles returns. That is either the
// joined windows-1251 text of all the files, with a count of replaced characters and the files
// whose encoding is worth naming, or a single refusal for the whole drop. Each data row gets a
// fresh folder, so rows can use the same file names. For the pipe rows a second thread stands by
// to free a blocked reader.
QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

// Should a reader wait in open() on the named pipe, as a window would
// freeze on it, this lets it go after a few seconds: it opens the pipe for
// writing and closes it again, so the reader sees an empty file and the
// test fails on the result instead of hanging.
class PipeRelease
{
public:
    explicit PipeRelease(QByteArray pipe)
        : m_pipe(std::move(pipe))
        , m_thread([this] { run(); })
    {}
    // The flag is set under the mutex so that run cannot miss it between testing it and going to
    // sleep; a test that ends early then does not sit out the five seconds.
    ~PipeRelease()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        // A std::thread destroyed while still joinable ends the program, and run must be finished
        // before the members it uses go away.
        m_thread.join();
    }
    PipeRelease(const PipeRelease &) = delete;
    PipeRelease &operator=(const PipeRelease &) = delete;

    // Whether a reader had to be let go.
    bool released() const { return m_released; }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        // Returns the value of the predicate: true once the destructor has asked for an end, false
        // when five seconds have passed without that. The predicate also keeps a spurious wake-up
        // from ending the wait.
        if (m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_done; }))
            return;
        // Succeeds only when a reader has the pipe open or waits to.
        const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the call fails
        // when there is none, and m_released stays false.
        if (fd >= 0) {
            // Set before the close, because the close is what ends a blocked read; by the time the
            // reader has its end of file, the flag is already up.
            m_released = true;
            ::close(fd);
        }
    }

    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Read and written under m_mutex only.
    bool m_done = false;
    // Atomic, since run writes it on its own thread while the test reads it through released
    // without the mutex.
    std::atomic<bool> m_released = false;
    // Declared last, so the mutex, the condition variable and both flags are built before the
    // thread starts using them.
    std::thread m_thread;
};

} // namespace

// Qt Test runs the private slots as tests, with init before each data row, and a slot ending in
// _data fills the table for the slot of the same name. The helpers are not slots, so they are not
// run as tests.
class DroppedTextFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readsEachEncoding_data();
    void readsEachEncoding();
    void findsTheEncodingOfRussianText_data();
    void findsTheEncodingOfRussianText();
    void namesEachFileNotInUtf8();
    void refusesAFileNoEncodingReads_data();
    void refusesAFileNoEncodingReads();
    void severalFilesInOrderWithOneLineBreakBetween();
    void refusesTheWholeDrop_data();
    void refusesTheWholeDrop();
    void refusalNamesTheFileAndTheReason();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // A file of the size that holds no data blocks.
    bool sparse(const QString &name, qint64 size);
    // The URLs of a drop as the memo receives it from a file manager.
    QList<QUrl> dropOf(const QStringList &paths);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void DroppedTextFilesTest::init()
{
    // Assigning the new folder destroys the one before it, and QTemporaryDir then deletes that
    // folder with all that was put in it.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QString DroppedTextFilesTest::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. It ends the run with qFatal because QVERIFY returns
    // without a value, which a function that returns a QString cannot do. Leaving the function
    // closes the file, so its bytes are written out before the path is used.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test file");
    }
    return path;
}

bool DroppedTextFilesTest::sparse(const QString &name, qint64 size)
{
    QFile file(m_folder->filePath(name));
    // Growing a file by resize writes no data, so a size of many megabytes costs next to no time
    // or disk space.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

QList<QUrl> DroppedTextFilesTest::dropOf(const QStringList &paths)
{
    QByteArray uriList;
    for (const QString &path : paths) {
        // The list format wants percent-encoded URLs, each ended by CRLF. Names with spaces or
        // Cyrillic letters are thus encoded here and decoded again by urls.
        uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    // The event only points to data and does not own it, so both must live until the URLs have
    // been copied out.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    return drop.mimeData()->urls();
}

void DroppedTextFilesTest::readsEachEncoding_data()
{
    // The columns are the bytes on disk, the windows-1251 bytes expected from them, and how many
    // characters had to become question marks.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<qint64>("replaced");

    // LF, CRLF and a lone CR each become one CRLF; the CRLF already there must not turn into two
    // line breaks.
    QTest::newRow("utf-8 cyrillic, lone LF and lone CR")
        << QByteArray("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\nline\r\nlast\rend")
        << QByteArray("\xCA\xED\xE8\xE3\xE0\r\nline\r\nlast\r\nend") << qint64(0);
    // U+2028 and U+2029 count as line breaks as well. After the second letter come U+2029, CRLF
    // and LF, which makes three CRLFs in a row.
    QTest::newRow("utf-8 line and paragraph separators")
        << QByteArray("a\xE2\x80\xA8\xD0\xAF\xE2\x80\xA9\r\n\n")
        << QByteArray("a\r\n\xDF\r\n\r\n\r\n") << qint64(0);
    QTest::newRow("utf-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF\xD0\xAF") << QByteArray("\xDF") << qint64(0);
    QTest::newRow("windows-1251") << QByteArray("\xCA\xED\xE8\xE3\xE0\n\xDF\r\xC0\r\n")
                                  << QByteArray("\xCA\xED\xE8\xE3\xE0\r\n\xDF\r\n\xC0\r\n")
                                  << qint64(0);
    // The DOS end mark, Ctrl+Z, is no part of the text.
    QTest::newRow("cp866 ended by Ctrl+Z")
        << QByteArray("\x8A\xAD\xA8\xA3\xA0 \xAF\xA5\xE0\xA2\xA0\xEF\r\n\x1A")
        << QByteArray("\xCA\xED\xE8\xE3\xE0 \xEF\xE5\xF0\xE2\xE0\xFF\r\n") << qint64(0);
    // The euro sign has a byte of its own, 0x88. The other two become one mark each, so the count
    // is 2, although the emoji takes four bytes in UTF-8 and two units in UTF-16.
    QTest::newRow("characters windows-1251 cannot hold")
        << QByteArray("a\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80z") // €, 中, an emoji
        << QByteArray("a\x88??z") << qint64(2);
    // An empty file is accepted as empty text, not refused.
    QTest::newRow("empty file") << QByteArray() << QByteArray() << qint64(0);
}

void DroppedTextFilesTest::readsEachEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, inserted);
    QFETCH(qint64, replaced);

    const auto result =
        platform::ReadDroppedTextFiles(dropOf({write(QStringLiteral("a.txt"), file)}));
    // Must come before std::get, which throws if the variant holds a refusal.
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    QCOMPARE(Bytes(text.bytes), inserted);
    QCOMPARE(text.replaced, replaced);
}

void DroppedTextFilesTest::findsTheEncodingOfRussianText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<QString>("encoding");

    // One row for each pair of encoding and sample. Both the file and the expected bytes come from
    // the sample helpers, not from the reader under test.
    for (const encoding_samples::FileEncoding &encoding : encoding_samples::FileEncodings()) {
        for (const encoding_samples::SampleText &sample : encoding_samples::SampleTexts()) {
            const std::optional<std::string> file = encoding_samples::FileBytes(encoding, sample);
            const std::optional<std::string> inserted =
                encoding_samples::EncodedByIconv(sample.utf8, "CP1251");
            // Either conversion may come back without a value, and this returns before the
            // dereferences below.
            QVERIFY(file && inserted);
            // UTF-8 and windows-1251, the memo's own, go without a word;
            // any other encoding is named.
            const bool expected = encoding.encoding == encodings::Encoding::Utf8 ||
                                  encoding.encoding == encodings::Encoding::Windows1251;
            // An empty name stands for "nothing to report"; the test then expects an empty
            // otherEncodings.
            const QString name =
                expected ? QString()
                         : QString::fromLatin1(encodings::EncodingName(encoding.encoding));
            QTest::addRow("%s %s", encoding.name, sample.name)
                << Bytes(*file) << Bytes(*inserted) << name;
        }
    }
}

void DroppedTextFilesTest::findsTheEncodingOfRussianText()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, inserted);
    QFETCH(QString, encoding);

    const QString path = write(QStringLiteral("глава.txt"), file);
    const auto result = platform::ReadDroppedTextFiles(dropOf({path}));
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    QCOMPARE(Bytes(text.bytes), inserted);
    QCOMPARE(text.replaced, qint64(0));
    if (encoding.isEmpty()) {
        QVERIFY(text.otherEncodings.empty());
    } else {
        QCOMPARE(text.otherEncodings.size(), std::size_t(1));
        // The notice carries the full path, not just the last part of it.
        QCOMPARE(text.otherEncodings[0].fileName, path);
        QCOMPARE(text.otherEncodings[0].encoding, encoding);
    }
}

void DroppedTextFilesTest::namesEachFileNotInUtf8()
{
    const QString koi8 = write(QStringLiteral("koi8.txt"), "\xE7\xEC\xE1\xF7\xE1 \xF0\xE5\xF2"
                                                           "\xF7\xE1\xF1");
    const QString utf8 = write(QStringLiteral("utf8.txt"), "\xD0\xAF");
    const QString cp866 = write(QStringLiteral("cp866.txt"), "\x83\x8B\x80\x82\x80 \x82\x92"
                                                             "\x8E\x90\x80\x9F");

    // The UTF-8 file stands between the other two: it adds its line to the text but no notice, so
    // three files give two notices, in the order of the drop.
    const auto result = platform::ReadDroppedTextFiles(dropOf({koi8, utf8, cp866}));
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    // "ГЛАВА ПЕРВАЯ", "Я", "ГЛАВА ВТОРАЯ".
    QCOMPARE(Bytes(text.bytes), QByteArray("\xC3\xCB\xC0\xC2\xC0 \xCF\xC5\xD0\xC2\xC0\xDF\r\n"
                                           "\xDF\r\n"
                                           "\xC3\xCB\xC0\xC2\xC0 \xC2\xD2\xCE\xD0\xC0\xDF"));
    QCOMPARE(text.otherEncodings.size(), std::size_t(2));
    QCOMPARE(text.otherEncodings[0].fileName, koi8);
    QCOMPARE(text.otherEncodings[0].encoding, QStringLiteral("KOI8-R"));
    QCOMPARE(text.otherEncodings[1].fileName, cp866);
    QCOMPARE(text.otherEncodings[1].encoding, QStringLiteral("CP866"));
    QCOMPARE(text.otherEncodings[0].message(),
             QStringLiteral("Файл \u00AB%1\u00BB прочитан в кодировке KOI8-R.").arg(koi8));
}

void DroppedTextFilesTest::refusesAFileNoEncodingReads_data()
{
    QTest::addColumn<QByteArray>("file");

    // The length is given because the data holds NULs, at the first of which a plain string would
    // end.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20);
    QTest::newRow("text with a NUL inside") << QByteArray("\xC3\xEB\xE0\xE2\xE0\0end", 9);
    // The mark settles the file as UTF-8, where 0xFF is never valid. It must not be read as
    // windows-1251 instead, in which 0xFF is a letter.
    QTest::newRow("a byte order mark, then no UTF-8") << QByteArray("\xEF\xBB\xBF\xFF");
    // Ctrl+Z is dropped only as an end mark, as in the cp866 row further up. With text after it,
    // the file is refused.
    QTest::newRow("Ctrl+Z inside the text")
        << QByteArray("\x83\xAB\xA0\xA2\xA0\x1A\x83\xAB\xA0\xA2\xA0");
}

void DroppedTextFilesTest::refusesAFileNoEncodingReads()
{
    QFETCH(QByteArray, file);

    const QString good = write(QStringLiteral("good.txt"), "text");
    const QString refused = write(QStringLiteral("refused.bin"), file);

    // Readable files on both sides: neither the text already read nor what follows may turn the
    // refusal into a partial result.
    const auto result = platform::ReadDroppedTextFiles(dropOf({good, refused, good}));
    QVERIFY(std::holds_alternative<DropRefusal>(result));
    const DropRefusal &refusal = std::get<DropRefusal>(result);
    QCOMPARE(refusal.fileName, refused);
    QVERIFY2(refusal.reason.contains(u"KOI8-R") && refusal.reason.contains(u"русский текст"),
             qPrintable(refusal.reason));
}

void DroppedTextFilesTest::severalFilesInOrderWithOneLineBreakBetween()
{
    const QString second = write(QStringLiteral("b.txt"), "second\n");
    const QString first = write(QStringLiteral("a.txt"), "\xD0\xAF\xE2\x82\xBD");
    // "Вторая глава" in windows-1251.
    const QString third =
        write(QStringLiteral("c.txt"), "\xC2\xF2\xEE\xF0\xE0\xFF \xE3\xEB\xE0\xE2\xE0");

    const auto result = platform::ReadDroppedTextFiles(dropOf({second, first, third}));
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    // The first file's own LF becomes CRLF and the separator adds another, hence the empty line.
    // The second file has no final break and gets just the separator, and nothing follows the last
    // file. The rouble sign is the one character replaced.
    QCOMPARE(Bytes(text.bytes), QByteArray("second\r\n\r\n\xDF?\r\n"
                                           "\xC2\xF2\xEE\xF0\xE0\xFF \xE3\xEB\xE0\xE2\xE0"));
    QCOMPARE(text.replaced, qint64(1));
}

void DroppedTextFilesTest::refusesTheWholeDrop_data()
{
    // Both the name of the dropped item and the key by which the test decides what to create. The
    // missing file and the one under /proc need no branch, and a name that starts with a slash is
    // used as it stands.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("папка");
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << QStringLiteral("именованный канал");
    QTest::newRow("a link to a named pipe")
        << QStringLiteral("link to pipe") << QStringLiteral("именованный канал");
    QTest::newRow("a link to a device")
        << QStringLiteral("link to device") << QStringLiteral("устройство");
    QTest::newRow("a socket") << QStringLiteral("socket") << QStringLiteral("сокет");
    QTest::newRow("over 64 MiB") << QStringLiteral("large.txt") << QStringLiteral("64 МиБ");
    QTest::newRow("over 64 MiB with the file before it")
        << QStringLiteral("second half.txt") << QStringLiteral("вместе с другими файлами");
    QTest::newRow("missing") << QStringLiteral("gone.txt") << QStringLiteral("нет");
    QTest::newRow("a link to nothing") << QStringLiteral("dangling link") << QStringLiteral("нет");
    // The kernel's files give more than the size they report, like a file
    // that grows while it is read.
    QTest::newRow("longer than its size says")
        << QStringLiteral("/proc/self/status") << QStringLiteral("меняется");
    QTest::newRow("unreadable") << QStringLiteral("locked.txt")
                                << QStringLiteral("не удалось прочитать");
}

void DroppedTextFilesTest::refusesTheWholeDrop()
{
    QFETCH(QString, refused);
    QFETCH(QString, reason);

    const QString good = write(QStringLiteral("good.txt"), "text");
    const QString path = refused.startsWith(u'/') ? refused : m_folder->filePath(refused);
    const QByteArray nativePath = QFile::encodeName(path);
    QStringList dropped{good, path, good};
    // A pipe that the code under test might wait on.
    QByteArray pipe;
    if (refused == u"folder") {
        QVERIFY(QDir(m_folder->path()).mkdir(refused));
    } else if (refused == u"pipe") {
        QCOMPARE(::mkfifo(nativePath.constData(), 0600), 0);
        pipe = nativePath;
    } else if (refused == u"link to pipe") {
        pipe = QFile::encodeName(m_folder->filePath(QStringLiteral("pipe")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QCOMPARE(::symlink(pipe.constData(), nativePath.constData()), 0);
    } else if (refused == u"link to device") {
        // Reading /dev/zero never reaches an end, so the link has to be refused for what it points
        // to, not after reading it.
        QCOMPARE(::symlink("/dev/zero", nativePath.constData()), 0);
    } else if (refused == u"socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array. The strict comparison leaves room for the closing NUL,
        // which the zeroed address already supplies.
        QVERIFY(std::size_t(nativePath.size()) < sizeof address.sun_path);
        std::copy(nativePath.begin(), nativePath.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        // bind creates the socket's entry in the folder, and it stays there after the close. The
        // result is checked only after closing, so a failed check does not leave the descriptor
        // open.
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::close(fd);
        QCOMPARE(bound, 0);
    } else if (refused == u"large.txt") {
        // Sparse: one byte over the limit without writing 64 MiB.
        QVERIFY(sparse(refused, platform::kLargestDrop + 1));
    } else if (refused == u"second half.txt") {
        // Each within the limit, both together one byte over it.
        const QString firstHalf = m_folder->filePath(QStringLiteral("first half.txt"));
        QVERIFY(sparse(QStringLiteral("first half.txt"), platform::kLargestDrop / 2));
        // With a limit of 64 MiB the halves are 33554432 and 33554433 bytes, together 67108865,
        // one over. Subtracting the half instead of halving twice keeps the sum right for an odd
        // limit too.
        QVERIFY(sparse(refused, platform::kLargestDrop - platform::kLargestDrop / 2 + 1));
        // The readable file no longer comes first, so its bytes do not count towards the sum, and
        // the refusal must name the second half, the file that crosses the limit.
        dropped = {firstHalf, path, good};
    } else if (refused == u"dangling link") {
        // A relative target is looked up in the link's own folder, where no file has that name.
        QCOMPARE(::symlink("nothing here", nativePath.constData()), 0);
    } else if (refused == u"locked.txt") {
        write(refused, "secret");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        // Root may read a file whatever its permission bits say, so a plain open finds out first
        // whether the row can prove anything.
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("running with rights that read any file, so no file is unreadable here");
        }
    }

    // Filled only for the pipe rows and right before the call, so the five seconds cover the read
    // alone. It lives to the end of the function, and its thread is joined even when a check
    // returns early.
    std::optional<PipeRelease> release;
    if (!pipe.isEmpty())
        release.emplace(pipe);
    const auto result = platform::ReadDroppedTextFiles(dropOf(dropped));
    // Checked before the result, so that a read which had to be freed is reported as such and not
    // as a wrong outcome.
    if (release)
        QVERIFY2(!release->released(), "the drop waited for a writer to the named pipe");
    QVERIFY(std::holds_alternative<DropRefusal>(result));
    const DropRefusal &refusal = std::get<DropRefusal>(result);
    // For a link this is the path that was dropped, not that of its target.
    QCOMPARE(refusal.fileName, path);
    QVERIFY2(refusal.reason.contains(reason), qPrintable(refusal.reason));
}

void DroppedTextFilesTest::refusalNamesTheFileAndTheReason()
{
    // The reason starts in lower case and brings its own full stop, because message puts it after
    // a colon and adds nothing behind it. No such file is needed, as only the text is built.
    const DropRefusal refusal{QStringLiteral("/home/writer/Глава.txt"),
                              QStringLiteral("это папка, а не файл.")};
    QCOMPARE(refusal.message(),
             QStringLiteral(
                 "Файл \u00AB/home/writer/Глава.txt\u00BB не вставлен: это папка, а не файл."));
}

QTEST_MAIN(DroppedTextFilesTest)

#include "DroppedTextFilesTest.moc"
