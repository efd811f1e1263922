#include "Streams.h"

#include "CommandError.h"

#include "BookFile.h"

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
    QFile file;
    QString name;
    // Unbuffered: large reads go straight into our buffer, not through Qt's.
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    bool opened = false;
    if (path) {
        name = u'"' + QFile::decodeName(path->c_str()) + u'"';
        file.setFileName(QFile::decodeName(path->c_str()));
        opened = file.open(mode);
    } else {
        name = QStringLiteral("standard input");
        opened = file.open(kStandardInput, mode, QFileDevice::DontCloseHandle);
    }
    if (!opened)
        FailToRead(name, file);

    // A regular file is read in one call into a buffer of its size (one byte
    // more, so the end shows without growing); a pipe grows by doubling.
    ByteBuffer buffer;
    const qint64 knownSize = file.size(); // 0 for pipes and terminals
    std::size_t capacity = knownSize > 0 ? static_cast<std::size_t>(knownSize) + 1 : kMinimumBlock;
    buffer.m_data = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
        if (buffer.m_size == capacity) {
            const std::size_t grown = capacity * 2;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(larger.get(), buffer.m_data.get(), buffer.m_size);
            buffer.m_data = std::move(larger);
            capacity = grown;
        }
        const qint64 count = file.read(buffer.m_data.get() + buffer.m_size,
                                       static_cast<qint64>(capacity - buffer.m_size));
        if (count < 0)
            FailToRead(name, file);
        if (count == 0)
            break;
        buffer.m_size += static_cast<std::size_t>(count);
    }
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
        markup::WriteBookFile(QFile::decodeName(path->c_str()), bytes);
    } catch (const markup::SaveError &error) {
        throw CommandError(error.what());
    }
}

} // namespace cli
