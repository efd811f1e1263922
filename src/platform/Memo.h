#pragma once

#include <QBasicTimer>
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
    // edit when anything else is asked of the memo, or from the event loop
    // about every 10 ms, so a long run of small appends stays cheap. Appending
    // moves neither the caret nor the selection.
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

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // A document position for a byte offset; an offset between the CR and the
    // LF of a line break lands on the break, in front of it.
    struct Location
    {
        int position;
        bool insideBreak;
    };

    Location locate(std::int32_t offset) const;
    std::int32_t offsetOf(int position) const;
    std::int32_t documentLength() const;
    void flushPending() const;
    void replaceAround(std::int32_t offset, std::string_view bytes) const;
    void onContentsChange(int position, int removed, int added);
    void onContentsChanged();
    void filterUserInput();

    QPlainTextEdit *m_widget;
    mutable std::string m_pendingAppends;
    mutable QBasicTimer m_flushTimer;
    // Set while this class edits the document, so its own edits (which may
    // hold the lone CR and LF marks) are not taken for the user's input.
    mutable bool m_programEdit = false;
    std::uint64_t m_revision = 0;
    // The user's input waiting for the filter: a document range, or -1.
    int m_filterFrom = -1;
    int m_filterTo = -1;
    // Undo and redo put back text that was in the document before; only new
    // input is filtered. These tell the two apart.
    int m_undoSteps = 0;
    bool m_undoCommandAdded = false;
    mutable std::string m_cachedText;
    mutable std::uint64_t m_cachedRevision = ~std::uint64_t(0);
};

} // namespace platform
