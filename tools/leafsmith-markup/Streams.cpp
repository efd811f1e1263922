// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Streams.h"

#include "CommandError.h"

namespace cli {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

void OpenStandardOutput(QFile &out)
{
    if (!out.open(kStandardOutput, QIODevice::WriteOnly | QIODevice::Unbuffered,
                  QFileDevice::DontCloseHandle)) {
        throw CommandError("cannot write to standard output: " + Utf8(out.errorString()));
    }
}

void Write(QFile &out, markup::TextView bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && out.write(bytes.data(), size) != size)
        throw CommandError("cannot write to standard output: " + Utf8(out.errorString()));
}

} // namespace

SourceFile::SourceFile(const std::optional<std::string> &path)
{
    // Unbuffered: reads go straight into the caller's slice, not through Qt's.
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    bool opened = false;
    if (path) {
        m_file.setFileName(QFile::decodeName(path->c_str()));
        m_name = u'"' + m_file.fileName() + u'"';
        opened = m_file.open(mode);
    } else {
        m_name = QStringLiteral("standard input");
        opened = m_file.open(kStandardInput, mode, QFileDevice::DontCloseHandle);
    }
    if (!opened)
        fail(Utf8(m_file.errorString()));
    // Pipes and terminals have no size to hold them to.
    if (!m_file.isSequential())
        m_expected = m_file.size() - m_file.pos();
}

std::size_t SourceFile::read(char *buffer, std::size_t capacity)
{
    const qint64 count = m_file.read(buffer, static_cast<qint64>(capacity));
    if (count < 0)
        fail(Utf8(m_file.errorString()));
    m_read += count;
    if (count == 0 && m_expected && m_read < *m_expected) {
        fail("it ended after " + std::to_string(m_read) + " of its " + std::to_string(*m_expected) +
             " bytes; it was cut short while it was read");
    }
    return static_cast<std::size_t>(count);
}

void SourceFile::fail(const std::string &why) const
{
    throw CommandError("cannot read " + Utf8(m_name) + ": " + why);
}

void StandardOutput::open()
{
    OpenStandardOutput(m_out);
}

void StandardOutput::write(markup::TextView bytes)
{
    Write(m_out, bytes);
}

void OutputFile::open()
{
    try {
        m_writer.emplace(m_path);
    } catch (const platform::BookFileError &error) {
        throw CommandError(error.what());
    }
}

void OutputFile::write(markup::TextView bytes)
{
    try {
        m_writer->write(bytes);
    } catch (const platform::BookFileError &error) {
        throw CommandError(error.what());
    }
}

void OutputFile::finish()
{
    try {
        m_writer->commit();
    } catch (const platform::BookFileError &error) {
        throw CommandError(error.what());
    }
}

void WriteToStandardOutput(markup::TextView bytes)
{
    QFile out;
    OpenStandardOutput(out);
    Write(out, bytes);
}

} // namespace cli
