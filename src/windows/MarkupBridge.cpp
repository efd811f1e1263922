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

#include <algorithm>

namespace windows {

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

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// Never a slice so short that passes would be most of the work, nor one
// longer than the target.
constexpr std::int64_t kShortestSlice = 1 * kNanosecondsPerMillisecond;
constexpr std::int64_t kLongestSlice =
    PacedEventPump::kTargetMilliseconds * kNanosecondsPerMillisecond / 2;
// Work between two passes that ran longer than this was no slice of the pump's
// own making.
constexpr std::int64_t kLongestMeasuredSlice = 4 * kLongestSlice;

} // namespace

// The first slices are short: until a pass has been measured, nothing says
// how much a slice of work costs the pass after it.
PacedEventPump::PacedEventPump()
    : m_sliceNanoseconds(kShortestSlice)
{
    m_sinceLastPass.start();
}

void PacedEventPump::processMessages()
{
    // Reading the clock costs more than handling one byte; look at it only
    // every so many offers.
    constexpr std::uint32_t kOffersPerClockCheck = 64;
    if (++m_offersSinceClockCheck < kOffersPerClockCheck) {
        return;
    }
    m_offersSinceClockCheck = 0;
    const std::int64_t worked = m_sinceLastPass.nsecsElapsed();
    if (worked < m_sliceNanoseconds) {
        return;
    }
    QElapsedTimer pass;
    pass.start();
    platform::Application::ProcessMessages();
    m_sinceLastPass.restart();
    // A pass after a long time away (the first of a run, or the first after a
    // modal box) says nothing of what a slice costs: its pass is cheap however
    // long the wait was. Taking it as a measure would give the next slice the
    // longest length, and the pass after it, which takes in everything the
    // run appended meanwhile, several times that.
    if (worked > kLongestMeasuredSlice) {
        return;
    }
    // What the pass cost for each nanosecond of the slice before it sets the
    // next slice: slice and pass together make the target. A slice at most
    // doubles, so one pass that happened to be cheap is no licence for a long
    // slice.
    const double passPerWork = double(pass.nsecsElapsed()) / double(worked);
    const auto slice = std::int64_t(double(kTargetMilliseconds * kNanosecondsPerMillisecond) /
                                    (1.0 + passPerWork));
    m_sliceNanoseconds =
        std::clamp(slice, kShortestSlice, std::min(kLongestSlice, 2 * m_sliceNanoseconds));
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
    return platform::Application::AskYesNo(
        QStringLiteral("Файл \"%1\" уже существует. Заменить?")
            .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)))));
}

QString FinalFileName(const QString &chosen)
{
    return QFile::decodeName(
        QByteArray::fromStdString(markup::FinalFileName(QFile::encodeName(chosen).toStdString())));
}

} // namespace windows
