// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <cstddef>
#include <cstdint>

// What the markup needs of the window's controls. The window layer adapts its
// widgets to these; tests substitute fakes.
namespace markup {

// A one-line edit or a memo, read as a whole.
class TextSource
{
public:
    virtual ~TextSource() = default;
    // The whole text, without a copy of it: the view stays valid until the
    // text changes or is read again, so a reader that handles input in
    // between reads it again once revision() has changed.
    virtual TextView text() const = 0;
    // Changes whenever the text changes, so a long run can re-read the text
    // only when the user actually edited it.
    virtual std::uint64_t revision() const = 0;
};

// A multi-line memo that the markup writes to.
class Memo : public TextSource
{
public:
    virtual void clear() = 0;
    // The text is about to grow to this many bytes by appends; the memo may
    // make room for them at once instead of growing step by step.
    virtual void expectLength(std::size_t bytes) = 0;
    // Puts the line and CR LF at the end of the text.
    virtual void addLine(TextView line) = 0;
    // Appends bytes at the end of the text as it stands now.
    virtual void append(TextView bytes) = 0;
    virtual std::int32_t length() const = 0;
    // Start of the selection (the caret when nothing is selected), in bytes.
    virtual std::int32_t selStart() const = 0;
    // Puts the caret at the offset with nothing selected.
    virtual void setSelStart(std::int32_t offset) = 0;
    // Selects from the current start over this many bytes and scrolls the
    // caret into view.
    virtual void setSelLength(std::int32_t length) = 0;
    // Inserts bytes at the offset as one edit of the document (undoable like
    // typing); offset is within 0..length().
    virtual void insert(std::int32_t offset, TextView bytes) = 0;
};

class ProgressBar
{
public:
    virtual ~ProgressBar() = default;
    virtual void setMin(std::int32_t value) = 0;
    // Throws when value is below the minimum; the range then stays as it was.
    virtual void setMax(std::int32_t value) = 0;
    // Any value is accepted, also one above the maximum.
    virtual void setPosition(std::int32_t value) = 0;
};

// A slice's share of a long run, handed out in stretches of bytes: asking
// costs far more than copying one byte, so a run asks once per stretch.
class Deadline
{
public:
    virtual ~Deadline() = default;
    // How many more bytes may be copied before the next ask; none once the
    // slice has had its share.
    virtual std::size_t allowance() = 0;
};

class MessageBox
{
public:
    virtual ~MessageBox() = default;
    // Modal; returns when the user has closed it.
    virtual void showMessage(TextView text) = 0;
};

} // namespace markup
