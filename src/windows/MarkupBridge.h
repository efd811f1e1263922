// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

// The window's controls as the book markup sees them. The markup knows
// nothing of Qt Widgets; these thin adapters hand it the platform controls.

#include "BookFile.h"
#include "Controls.h"

#include <QString>

#include <cstdint>

namespace platform {
class Edit;
class Memo;
class ProgressBar;
class SaveDialog;
} // namespace platform

namespace windows {

class EditSource final : public markup::TextSource
{
public:
    explicit EditSource(const platform::Edit &edit)
        : m_edit(edit)
    {}
    markup::TextView text() const override;
    std::uint64_t revision() const override;

private:
    const platform::Edit &m_edit;
    // The edit holds its text as characters; the bytes live here until the
    // next read.
    mutable markup::Text m_bytes;
};

class MemoBridge final : public markup::Memo
{
public:
    explicit MemoBridge(platform::Memo &memo)
        : m_memo(memo)
    {}
    markup::TextView text() const override;
    std::uint64_t revision() const override;
    void clear() override;
    void expectLength(std::size_t bytes) override;
    void addLine(markup::TextView line) override;
    void append(markup::TextView bytes) override;
    std::int32_t length() const override;
    std::int32_t selStart() const override;
    void setSelStart(std::int32_t offset) override;
    void setSelLength(std::int32_t length) override;
    void insert(std::int32_t offset, markup::TextView bytes) override;

private:
    platform::Memo &m_memo;
};

class ProgressBarBridge final : public markup::ProgressBar
{
public:
    explicit ProgressBarBridge(platform::ProgressBar &bar)
        : m_bar(bar)
    {}
    void setMin(std::int32_t value) override;
    void setMax(std::int32_t value) override;
    void setPosition(std::int32_t value) override;

private:
    platform::ProgressBar &m_bar;
};

class MessageBoxBridge final : public markup::MessageBox
{
public:
    void showMessage(markup::TextView text) override;
};

class SaveDialogBridge final : public markup::SaveDialog
{
public:
    explicit SaveDialogBridge(platform::SaveDialog &dialog)
        : m_dialog(dialog)
    {}
    bool execute() override;
    // The file-system bytes of the name the user chose.
    markup::FileName fileName() const override;

private:
    platform::SaveDialog &m_dialog;
};

// Writes the book through the platform's atomic book file.
class BookFileWriter final : public markup::BookWriter
{
public:
    bool exists(const markup::FileName &path) const override;
    void write(const markup::FileName &path, markup::TextView text) override;
};

// Asks before a save replaces a file that is already there.
class OverwriteQuestionBox final : public markup::OverwriteQuestion
{
public:
    bool confirmReplace(const markup::FileName &path) override;
};

// The markup's name rule for a name as the window holds it: the name the
// book is written under.
QString FinalFileName(const QString &chosen);

} // namespace windows
