#include "Edit.h"

#include "Cp1251.h"
#include "InputGuard.h"

#include <QLineEdit>

namespace platform {

Edit::Edit(QLineEdit *widget)
    : QObject(widget)
    , m_widget(widget)
{
    connect(m_widget, &QLineEdit::textChanged, this, [this] { ++m_revision; });
    new InputGuard(m_widget, [this](const QString &text) { m_widget->insert(text); });
    // Input that windows-1251 cannot hold and that came past the guard (a drop,
    // the context menu's paste) becomes '?' at once, so the edit always shows
    // what the program will read.
    connect(m_widget, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString filtered = ReplaceUnrepresentable(typed);
        if (filtered == typed)
            return;
        const int caret = m_widget->cursorPosition();
        const qsizetype filteredCaret =
            ReplaceUnrepresentable(QStringView(typed).left(caret)).size();
        m_widget->setText(filtered);
        m_widget->setCursorPosition(int(filteredCaret));
    });
}

std::string Edit::text() const
{
    return EncodeCp1251Lossy(m_widget->text());
}

void Edit::setText(std::string_view bytes)
{
    m_widget->setText(DecodeCp1251(bytes));
}

} // namespace platform
