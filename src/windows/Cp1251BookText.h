// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookModel.h"
#include "TextBytes.h"

#include <memory>

namespace windows {

// The memo's bytes as the export reads them: windows-1251, one character
// each, decoded a stretch at a time, so that a long book is never held
// twice over in UTF-16.
class Cp1251BookText : public bookexport::BookText
{
public:
    // The bytes are shared with whoever else reads the same copy.
    explicit Cp1251BookText(std::shared_ptr<const text::Bytes> bytes)
        : m_bytes(std::move(bytes))
    {}

    bool read(std::u16string &text, std::size_t wanted) override;
    void rewind() override { m_at = 0; }
    std::size_t sizeHint() const override { return m_bytes->size(); }

private:
    std::shared_ptr<const text::Bytes> m_bytes;
    std::size_t m_at = 0;
};

} // namespace windows
