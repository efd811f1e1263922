// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoSpelling.h"

#include "Application.h"
#include "Cp1251.h"
#include "Memo.h"

#include <QAction>
#include <QMenu>

namespace platform {

// Holds the spelling state the memos share and turns it into red underlines and context menu
// entries. Each setter of Spelling updates its fields first and then calls changed(), so a
// listener sees the finished state. MemoSpelling registers with its memo as a decorator, copies a
// line out of the buffer, splits it into words and asks the shared checker about each. Menu
// choices go through Application::Dispatch with captured copies, and check the text or the checker
// again before acting.
void Spelling::setChecker(std::unique_ptr<spelling::SpellChecker> checker)
{
    m_checker = std::move(checker);
    m_unavailable.clear();
    changed();
}

// The reason must not be empty: isLoading() takes no checker and no reason to mean that the
// dictionary is still on its way.
void Spelling::setUnavailable(const QString &reason)
{
    m_checker.reset();
    m_unavailable = reason;
    changed();
}

void Spelling::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

MemoSpelling::MemoSpelling(Memo &memo, Spelling &spelling, spelling::WordScope scope)
    : m_memo(memo)
    , m_spelling(spelling)
    , m_scope(scope)
{
    m_misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_misspelt.setUnderlineColor(Qt::red);
    m_memo.addDecorator(this);
}

// The memo holds a bare pointer to this object, so the memo must still be alive here.
MemoSpelling::~MemoSpelling()
{
    m_memo.removeDecorator(this);
}

// The view points into m_line and lasts only until the next call, which overwrites it.
std::string_view MemoSpelling::lineText(std::size_t line)
{
    const text::TextBuffer &buffer = m_memo.buffer();
    m_line.clear();
    for (std::string_view piece : buffer.pieces(buffer.lineStart(line), buffer.lineLength(line)))
        m_line += piece;
    return m_line;
}

// Ranges are in bytes from the line's start; Memo::paintLine converts those appended here to
// layout positions. Earlier entries belong to other decorators and are already converted.
void MemoSpelling::decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats)
{
    if (!m_spelling.isActive())
        return;
    spelling::SpellChecker &checker = *m_spelling.checker();
    const std::string_view text = lineText(line);
    for (const spelling::WordSpan &word : spelling::FindWords(text, m_scope)) {
        if (checker.isMisspelt(text.substr(word.start, word.length))) {
            formats.append({int(word.start), int(word.length), m_misspelt});
        }
    }
}

void MemoSpelling::extendContextMenu(QMenu &menu, std::size_t offset)
{
    // addSuggestions dereferences the checker, so it needs this test; the switch is added
    // regardless, or checking could not be turned on again.
    if (m_spelling.isActive())
        addSuggestions(menu, offset);
    addSwitch(menu);
}

void MemoSpelling::addSuggestions(QMenu &menu, std::size_t at)
{
    const text::TextBuffer &buffer = m_memo.buffer();
    const std::size_t offset = std::min(at, buffer.size());
    const std::size_t line = buffer.lineOf(offset);
    const std::size_t lineStart = buffer.lineStart(line);
    const std::string_view text = lineText(line);
    // With a line starting at 100 and a word at 6 of length 4, a click at offset 110 gives 10,
    // which still counts as that word.
    const std::size_t inLine = offset - lineStart;
    spelling::SpellChecker &checker = *m_spelling.checker();
    for (const spelling::WordSpan &span : spelling::FindWords(text, m_scope)) {
        // A click just behind a word's last letter still means the word.
        if (inLine < span.start || inLine > span.start + span.length)
            continue;
        // An owned copy, since the text viewed lies in m_line and the actions run after this
        // function has returned.
        const std::string word(text.substr(span.start, span.length));
        if (!checker.isMisspelt(word))
            return;
        const auto start = std::int32_t(lineStart + span.start);
        const auto length = std::int32_t(span.length);
        const std::vector<std::string> suggestions = checker.suggestions(word);
        if (suggestions.empty()) {
            menu.addAction(QStringLiteral("(нет вариантов)"))->setEnabled(false);
        }
        for (const std::string &suggestion : suggestions) {
            QAction *replace = menu.addAction(DecodeCp1251(suggestion));
            // Numbered from 1 by position in the vector, which works only while the loop variable
            // is a reference.
            replace->setObjectName(
                QStringLiteral("spell-suggestion-%1").arg(&suggestion - suggestions.data() + 1));
            replace->setEnabled(!m_memo.isReadOnly());
            QObject::connect(
                replace, &QAction::triggered, &menu,
                [memo = &m_memo, start, length, word, suggestion] {
                    Application::Dispatch([=] {
                        // The word is where it was while the menu
                        // was open, unless something else edited
                        // the text meanwhile.
                        if (memo->buffer().copy(std::size_t(start), std::size_t(length)) == word)
                            memo->replace(start, length, suggestion);
                    });
                });
        }
        QAction *ignore = menu.addAction(QStringLiteral("Пропустить все"));
        ignore->setObjectName(QStringLiteral("spell-ignore-all"));
        QObject::connect(ignore, &QAction::triggered, &menu, [spelling = &m_spelling, word] {
            Application::Dispatch([=] {
                // Looked up anew, as setUnavailable() may have dropped the checker since the menu
                // was built.
                if (spelling->checker()) {
                    spelling->checker()->ignoreAll(word);
                    spelling->changed();
                }
            });
        });
        menu.addSeparator();
        return;
    }
}

void MemoSpelling::addSwitch(QMenu &menu)
{
    QString text = QStringLiteral("Проверять орфографию");
    if (m_spelling.isLoading())
        text += QStringLiteral(" (словарь загружается)");
    else if (!m_spelling.unavailableReason().isEmpty())
        text += QStringLiteral(" (") + m_spelling.unavailableReason() + u')';
    QAction *toggle = menu.addAction(text);
    toggle->setObjectName(QStringLiteral("spell-check"));
    toggle->setCheckable(true);
    // Set before the connection below, so that the initial state does not itself call
    // setEnabled().
    toggle->setChecked(m_spelling.checker() && m_spelling.isEnabled());
    toggle->setEnabled(m_spelling.checker() != nullptr);
    if (!m_spelling.unavailableReason().isEmpty())
        toggle->setToolTip(m_spelling.unavailableReason());
    QObject::connect(toggle, &QAction::toggled, &menu, [spelling = &m_spelling](bool on) {
        Application::Dispatch([=] { spelling->setEnabled(on); });
    });
}

} // namespace platform
