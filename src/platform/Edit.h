#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>

class QLineEdit;

namespace platform {

// A one-line edit with windows-1251 text. What the user types or pastes that
// windows-1251 cannot hold becomes '?' as it enters.
class Edit : public QObject
{
    Q_OBJECT

public:
    explicit Edit(QLineEdit *widget);

    std::string text() const;
    void setText(std::string_view bytes);
    std::uint64_t revision() const { return m_revision; }

    QLineEdit *widget() const { return m_widget; }

private:
    QLineEdit *m_widget;
    std::uint64_t m_revision = 0;
};

} // namespace platform
