// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupBridge.h"

#include "Application.h"
#include "AtomicBookFile.h"
#include "Edit.h"
#include "Memo.h"
#include "ProgressBar.h"
#include "SaveDialog.h"

#include <QDir>
#include <QFile>

namespace windows {

// Connects the markup's interfaces to the window's controls, message boxes and file functions. The
// adapters for controls hold them by reference and pass calls on, so a control must outlive its
// adapter. The edit's text is copied into m_bytes, so a view from EditSource::text() lasts only
// until that method is called again or the adapter is destroyed. File names cross between QString
// and the file system's encoded bytes.
markup::TextView EditSource::text() const
{
    m_bytes = m_edit.text();
    return m_bytes;
}

std::uint64_t EditSource::revision() const
{
    return m_edit.revision();
}

markup::TextView MemoBridge::text() const
{
    return m_memo.view();
}

std::uint64_t MemoBridge::revision() const
{
    return m_memo.revision();
}

void MemoBridge::clear()
{
    m_memo.clear();
}

void MemoBridge::expectLength(std::size_t bytes)
{
    m_memo.expectLength(bytes);
}

void MemoBridge::addLine(markup::TextView line)
{
    m_memo.addLine(line);
}

void MemoBridge::append(markup::TextView bytes)
{
    m_memo.append(bytes);
}

std::int32_t MemoBridge::length() const
{
    return m_memo.length();
}

std::int32_t MemoBridge::selStart() const
{
    return m_memo.selStart();
}

void MemoBridge::setSelStart(std::int32_t offset)
{
    m_memo.setSelStart(offset);
}

void MemoBridge::setSelLength(std::int32_t length)
{
    m_memo.setSelLength(length);
}

void MemoBridge::insert(std::int32_t offset, markup::TextView bytes)
{
    m_memo.insert(offset, bytes);
}

void ProgressBarBridge::setMin(std::int32_t value)
{
    m_bar.setMin(value);
}

void ProgressBarBridge::setMax(std::int32_t value)
{
    m_bar.setMax(value);
}

void ProgressBarBridge::setPosition(std::int32_t value)
{
    m_bar.setPosition(value);
}

void MessageBoxBridge::showMessage(markup::TextView text)
{
    platform::Application::ShowMessage(text);
}

bool SaveDialogBridge::execute()
{
    return m_dialog.execute();
}

markup::FileName SaveDialogBridge::fileName() const
{
    // BookFileWriter and OverwriteQuestionBox expect a path in this same encoded form.
    return QFile::encodeName(m_dialog.fileName()).toStdString();
}

bool BookFileWriter::exists(const markup::FileName &path) const
{
    return platform::BookFileExists(path);
}

void BookFileWriter::write(const markup::FileName &path, markup::TextView text)
{
    platform::WriteBookFile(path, text);
}

bool OverwriteQuestionBox::confirmReplace(const markup::FileName &path)
{
    // The encoded path is turned back into characters for display; on Windows C:/a/b.txt is shown
    // as C:\a\b.txt.
    return platform::Application::AskYesNo(
        QStringLiteral("Файл \"%1\" уже существует. Заменить?")
            .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)))));
}

QString FinalFileName(const QString &chosen)
{
    // The markup's rule works on encoded bytes, so the name is encoded for the call and its result
    // decoded for the window.
    return QFile::decodeName(
        QByteArray::fromStdString(markup::FinalFileName(QFile::encodeName(chosen).toStdString())));
}

} // namespace windows
