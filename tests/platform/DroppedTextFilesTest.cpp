// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Files dropped from a file manager: real files in a temporary folder, named
// by a real drop event's text/uri-list.

#include "DroppedTextFiles.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <variant>

using platform::DroppedText;
using platform::DropRefusal;

namespace {

QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

} // namespace

class DroppedTextFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readsEachEncoding_data();
    void readsEachEncoding();
    void severalFilesInOrderWithOneLineBreakBetween();
    void refusesTheWholeDrop_data();
    void refusesTheWholeDrop();
    void refusalNamesTheFileAndTheReason();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // The URLs of a drop as the memo receives it from a file manager.
    QList<QUrl> dropOf(const QStringList &paths);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void DroppedTextFilesTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QString DroppedTextFilesTest::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test file");
    }
    return path;
}

QList<QUrl> DroppedTextFilesTest::dropOf(const QStringList &paths)
{
    QByteArray uriList;
    for (const QString &path : paths) {
        uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    return drop.mimeData()->urls();
}

void DroppedTextFilesTest::readsEachEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<qint64>("replaced");

    QTest::newRow("utf-8 cyrillic, lone LF and lone CR")
        << QByteArray("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\nline\r\nlast\rend")
        << QByteArray("\xCA\xED\xE8\xE3\xE0\r\nline\r\nlast\rend") << qint64(0);
    QTest::newRow("utf-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF\xD0\xAF") << QByteArray("\xDF") << qint64(0);
    QTest::newRow("windows-1251") << QByteArray("\xCA\xED\xE8\xE3\xE0\n\xDF")
                                  << QByteArray("\xCA\xED\xE8\xE3\xE0\r\n\xDF") << qint64(0);
    QTest::newRow("windows-1251 that starts like a byte order mark")
        << QByteArray("\xEF\xBB\xBF\xFF") << QByteArray("\xEF\xBB\xBF\xFF") << qint64(0);
    QTest::newRow("characters windows-1251 cannot hold")
        << QByteArray("a\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80z") // €, 中, an emoji
        << QByteArray("a\x88??z") << qint64(2);
    QTest::newRow("empty file") << QByteArray() << QByteArray() << qint64(0);
}

void DroppedTextFilesTest::readsEachEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, inserted);
    QFETCH(qint64, replaced);

    const auto result =
        platform::ReadDroppedTextFiles(dropOf({write(QStringLiteral("a.txt"), file)}));
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    QCOMPARE(Bytes(text.bytes), inserted);
    QCOMPARE(text.replaced, replaced);
}

void DroppedTextFilesTest::severalFilesInOrderWithOneLineBreakBetween()
{
    const QString second = write(QStringLiteral("b.txt"), "second\n");
    const QString first = write(QStringLiteral("a.txt"), "\xD0\xAF\xE2\x82\xBD");
    const QString third = write(QStringLiteral("c.txt"), "\xC0\xE1\xE2");

    const auto result = platform::ReadDroppedTextFiles(dropOf({second, first, third}));
    QVERIFY(std::holds_alternative<DroppedText>(result));
    const DroppedText &text = std::get<DroppedText>(result);
    QCOMPARE(Bytes(text.bytes), QByteArray("second\r\n\r\n\xDF?\r\n\xC0\xE1\xE2"));
    QCOMPARE(text.replaced, qint64(1));
}

void DroppedTextFilesTest::refusesTheWholeDrop_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("папка");
    QTest::newRow("over 64 MiB") << QStringLiteral("large.txt") << QStringLiteral("64 МиБ");
    QTest::newRow("missing") << QStringLiteral("gone.txt") << QStringLiteral("нет");
    QTest::newRow("unreadable") << QStringLiteral("locked.txt")
                                << QStringLiteral("не удалось прочитать");
}

void DroppedTextFilesTest::refusesTheWholeDrop()
{
    QFETCH(QString, refused);
    QFETCH(QString, reason);

    const QString good = write(QStringLiteral("good.txt"), "text");
    QString path = m_folder->filePath(refused);
    if (refused == u"folder") {
        QVERIFY(QDir(m_folder->path()).mkdir(refused));
    } else if (refused == u"large.txt") {
        // Sparse: one byte over the limit without writing 64 MiB.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(platform::kLargestDroppedFile + 1));
    } else if (refused == u"locked.txt") {
        write(refused, "secret");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("running with rights that read any file, so no file is unreadable here");
        }
    }

    const auto result = platform::ReadDroppedTextFiles(dropOf({good, path, good}));
    QVERIFY(std::holds_alternative<DropRefusal>(result));
    const DropRefusal &refusal = std::get<DropRefusal>(result);
    QCOMPARE(refusal.fileName, path);
    QVERIFY2(refusal.reason.contains(reason), qPrintable(refusal.reason));
}

void DroppedTextFilesTest::refusalNamesTheFileAndTheReason()
{
    const DropRefusal refusal{QStringLiteral("/home/writer/Глава.txt"),
                              QStringLiteral("это папка, а не файл.")};
    QCOMPARE(refusal.message(),
             QStringLiteral(
                 "Файл \u00AB/home/writer/Глава.txt\u00BB не вставлен: это папка, а не файл."));
}

QTEST_MAIN(DroppedTextFilesTest)

#include "DroppedTextFilesTest.moc"
