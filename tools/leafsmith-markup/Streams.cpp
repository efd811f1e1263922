#include "Streams.h"

#include "CommandError.h"

#include "AtomicBookFile.h"

#include <QFile>

#include <cstring>

namespace cli {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr std::size_t kMinimumBlock = std::size_t{1} << 20;

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

[[noreturn]] void FailToRead(const QString &name, const QFile &file)
{
    throw CommandError("cannot read " + Utf8(name) + ": " + Utf8(file.errorString()));
}

} // namespace

ByteBuffer ReadSource(const std::optional<std::string> &path)
{
    auto file = std::make_unique<QFile>();
    QString name;
    // Unbuffered: large reads go straight into our buffer, not through Qt's.
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    bool opened = false;
    if (path) {
        file->setFileName(QFile::decodeName(path->c_str()));
        name = u'"' + file->fileName() + u'"';
        opened = file->open(mode);
    } else {
        name = QStringLiteral("standard input");
        opened = file->open(kStandardInput, mode, QFileDevice::DontCloseHandle);
    }
    if (!opened)
        FailToRead(name, *file);

    ByteBuffer buffer;
    const qint64 knownSize = file->size(); // 0 for pipes and terminals
    if (path && knownSize > 0 && !file->isSequential()) {
        if (const uchar *mapped = file->map(0, knownSize)) {
            buffer.m_view = {reinterpret_cast<const char *>(mapped),
                             static_cast<std::size_t>(knownSize)};
            buffer.m_mappedFile = std::move(file);
            return buffer;
        }
    }

    // Read to the end: in one call when the size is known (one byte more, so
    // the end shows without growing), else growing by doubling.
    std::size_t capacity = knownSize > 0 ? static_cast<std::size_t>(knownSize) + 1 : kMinimumBlock;
    std::size_t size = 0;
    buffer.m_data = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
        if (size == capacity) {
            const std::size_t grown = capacity * 2;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(larger.get(), buffer.m_data.get(), size);
            buffer.m_data = std::move(larger);
            capacity = grown;
        }
        const qint64 count =
            file->read(buffer.m_data.get() + size, static_cast<qint64>(capacity - size));
        if (count < 0)
            FailToRead(name, *file);
        if (count == 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    buffer.m_view = {buffer.m_data.get(), size};
    return buffer;
}

void WriteToStandardOutput(markup::TextView bytes)
{
    QFile out;
    if (!out.open(kStandardOutput, QIODevice::WriteOnly | QIODevice::Unbuffered,
                  QFileDevice::DontCloseHandle)) {
        throw CommandError("cannot write to standard output: " + Utf8(out.errorString()));
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && out.write(bytes.data(), size) != size)
        throw CommandError("cannot write to standard output: " + Utf8(out.errorString()));
}

void WriteResult(const std::optional<std::string> &path, markup::TextView bytes)
{
    if (!path) {
        WriteToStandardOutput(bytes);
        return;
    }
    try {
        platform::WriteBookFile(QFile::decodeName(path->c_str()), bytes);
    } catch (const platform::BookFileError &error) {
        throw CommandError(error.what());
    }
}

} // namespace cli
