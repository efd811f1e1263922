#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace platform {

// A multi-line memo whose text is windows-1251 bytes with CR LF line breaks,
// offsets counted in bytes (CR LF counts two). A lone CR or LF written into it
// reads back unchanged and shows as a visible mark. What the user types or
// pastes that windows-1251 cannot hold becomes '?' as it enters, so the memo
// always holds exactly what would be saved. Word wrap on, vertical scroll bar
// only; the caret and selection stay while the memo lacks the focus.
class Memo : public QObject
{
    Q_OBJECT

public:
    explicit Memo(QPlainTextEdit *widget);
    ~Memo() override;

    std::string text() const;
    // Replaces the whole text; does nothing when it equals the current one.
    // Afterwards the caret stands at 0 with nothing selected.
    void setText(std::string_view bytes);
    void clear();
    // Puts the line and CR LF at the end of the text.
    void addLine(std::string_view line);
    // Appends at the end. Appends are gathered and reach the document in one
    // edit at the latest when anything else is asked of the memo or when the
    // application handles events, so a long run of small appends stays cheap.
    void append(std::string_view bytes);
    void flushAppends();

    std::int32_t length() const;
    std::int32_t selStart() const;
    std::int32_t selLength() const;
    void setSelStart(std::int32_t offset);
    void setSelLength(std::int32_t length);
    // One edit of the document at the byte offset (clamped to 0..length),
    // undoable like typing; the caret is not moved by it.
    void insert(std::int32_t offset, std::string_view bytes);

    // Changes with every change of the text, by the program or the user.
    std::uint64_t revision() const;

    QPlainTextEdit *widget() const { return m_widget; }

    // Flushes the gathered appends of every memo; the application does this
    // before it handles events.
    static void flushAllAppends();

private:
    QPlainTextEdit *m_widget;
    std::string m_pendingAppends;
};

} // namespace platform
