// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MemoDecorator.h"

#include "SpellChecker.h"
#include "SpellWords.h"

#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Memo;

// What the memos' spelling shares for one run of the program: the checker,
// once its dictionary has been loaded, the words ignored, and the switch
// that turns checking off and on.
class Spelling
{
public:
    // Until one of these is called the dictionary is being loaded.
    void setChecker(std::unique_ptr<spelling::SpellChecker> checker);
    // No checking this run; the reason is shown to the user.
    void setUnavailable(const QString &reason);

    // Checking is on and a dictionary is there.
    bool isActive() const { return m_checker && m_enabled; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    spelling::SpellChecker *checker() { return m_checker.get(); }
    // Empty while loading and once loaded.
    const QString &unavailableReason() const { return m_unavailable; }
    bool isLoading() const { return !m_checker && m_unavailable.isEmpty(); }

    // Whatever changes what the memos underline calls this.
    std::function<void()> onChanged;

    void changed()
    {
        if (onChanged)
            onChanged();
    }

private:
    std::unique_ptr<spelling::SpellChecker> m_checker;
    QString m_unavailable;
    bool m_enabled = true;
};

// Underlines the misspelt words of a memo's painted lines, and offers the
// dictionary's words for one in its context menu.
class MemoSpelling : public MemoDecorator
{
public:
    MemoSpelling(Memo &memo, Spelling &spelling, spelling::WordScope scope);
    ~MemoSpelling() override;

    MemoSpelling(const MemoSpelling &) = delete;
    MemoSpelling &operator=(const MemoSpelling &) = delete;

    void decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats) override;
    void extendContextMenu(QMenu &menu, std::size_t offset) override;

private:
    std::string_view lineText(std::size_t line);
    void addSuggestions(QMenu &menu, std::size_t at);
    void addSwitch(QMenu &menu);

    Memo &m_memo;
    Spelling &m_spelling;
    spelling::WordScope m_scope;
    QTextCharFormat m_misspelt;
    // The line being decorated, copied out of the buffer once per paint.
    std::string m_line;
};

} // namespace platform
