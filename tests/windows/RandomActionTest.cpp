// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Random actions on the real windows, offscreen: typing, pasting, caret moves,
// every button, resizes, the two small windows, and Generate interrupted by
// all of that, Generate included. After every action the windows must still
// hold windows-1251 text that reads back consistently, the progress bar must
// stay in its range and every box shown must be one of the program's own.
//
// The run is seeded: a failure names its seed and action, and
// LEAFSMITH_RANDOM_SEED replays it; LEAFSMITH_RANDOM_ACTIONS sets the count.

#include "BookText.h"
#include "Cp1251.h"
#include "MarkupBridge.h"
#include "SpeedButton.h"
#include "Tags.h"
#include "TestSupport.h"
#include "TextBuffer.h"
#include "UPreview.h"
#include "WindowsFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using testsupport::ReadFile;

namespace {

constexpr int kDefaultActions = 2000;
// A memo past this size is given a fresh short text, so that a long run
// spends its time on actions rather than on laying out megabytes.
constexpr std::int32_t kMemoSizeCap = 3 * 1024 * 1024;
constexpr std::size_t kLogLength = 12;
constexpr int kLongestRunMs = 60'000;

const QString kNothingToProcess = QStringLiteral("Ой! Похоже обрабатывать нчего.");

// A fixed seed by default, so that every run of the suite walks the same
// actions; another one from the environment replays or explores.
constexpr quint64 kDefaultSeed = 20261216;

quint64 SeedFromEnvironment()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("LEAFSMITH_RANDOM_SEED").toULongLong(&ok);
    return ok ? seed : kDefaultSeed;
}

int ActionsFromEnvironment()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("LEAFSMITH_RANDOM_ACTIONS", &ok);
    return ok && count > 0 ? count : kDefaultActions;
}

// What a string looks like in the log: short, control characters visible.
QString Shown(const QString &text)
{
    QString shown = text.left(40);
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    if (text.size() > 40) {
        shown += QStringLiteral("...(%1)").arg(text.size());
    }
    return shown;
}

QString Shown(const std::string &bytes)
{
    return Shown(platform::DecodeCp1251(bytes));
}

// Whether the text is exactly what windows-1251 can hold: every character
// has its byte and comes back from it.
bool IsWindows1251(const QString &text)
{
    try {
        return platform::DecodeCp1251(platform::EncodeCp1251(text)) == text;
    } catch (const platform::UnrepresentableCharacter &) {
        return false;
    }
}

// The offscreen platform cannot raise windows and says so at every Show of
// the small windows; thousands of those lines would bury a failure.
QtMessageHandler g_previousHandler = nullptr;

void DropRaiseWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    g_previousHandler(type, context, message);
}

class RandomSession
{
public:
    RandomSession(quint64 seed, QTemporaryDir &folder)
        : m_random(seed)
        , m_folder(folder)
    {
        m_windows.main().resize(963, 525);
        m_windows.main().show();
    }

    bool start() { return QTest::qWaitForWindowExposed(&m_windows.main()); }

    // Runs one random action and checks the windows afterwards. Returns what
    // went wrong, or an empty string.
    QString step()
    {
        m_problem.clear();
        m_boxesChecked = m_boxes.boxes().size();
        randomAction(/*insideGenerate=*/false);
        if (m_problem.isEmpty()) {
            checkWindows();
        }
        return m_problem;
    }

    QString log() const
    {
        QStringList lines;
        for (const QString &line : m_log) {
            lines << QStringLiteral("  ") + line;
        }
        return lines.join(u'\n');
    }

    int interruptedRuns() const { return m_interruptedRuns; }

private:
    // Random numbers, all drawn from the one seeded engine so a run replays.
    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items[static_cast<std::size_t>(uniform(0, int(items.size()) - 1))];
    }

    // Characters as a user might type or paste them: ASCII and markup, the
    // Cyrillic alphabet, windows-1251 punctuation, and characters it cannot
    // hold (CJK, Greek, an astral emoji, the line and paragraph separators,
    // the symbols the memo uses for lone CR and LF).
    QString randomCharacter(bool lineBreaks)
    {
        static const QString ascii = QStringLiteral("abcXYZ019 <>\"&=/;.,!?'");
        static const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАЁЖЯ");
        static const QString punctuation = QStringLiteral("€—–«»№…‰\t");
        static const std::vector<QString> foreign = {
            QStringLiteral("\u4E2D"), QStringLiteral("\u03B1"), QString::fromUcs4(U"\U0001F600"),
            QStringLiteral("\u2028"), QStringLiteral("\u2029"), QStringLiteral("\u240D"),
            QStringLiteral("\u240A"), QStringLiteral("\uFFFD"),
        };
        static const std::vector<QString> breaks = {QStringLiteral("\r\n"), QStringLiteral("\r"),
                                                    QStringLiteral("\n")};
        const int kind = uniform(1, 100);
        if (lineBreaks && kind <= 8) {
            return pick(breaks);
        }
        if (kind <= 45) {
            return ascii.at(uniform(0, int(ascii.size()) - 1));
        }
        if (kind <= 80) {
            return cyrillic.at(uniform(0, int(cyrillic.size()) - 1));
        }
        if (kind <= 90) {
            return punctuation.at(uniform(0, int(punctuation.size()) - 1));
        }
        return pick(foreign);
    }

    QString randomText(int maxLength, bool lineBreaks)
    {
        QString text;
        const int length = uniform(0, maxLength);
        for (int i = 0; i < length; ++i) {
            text += randomCharacter(lineBreaks);
        }
        return text;
    }

    // Bytes for setText: mostly readable, sometimes any byte at all, and now
    // and then one very long line.
    std::string randomBytes()
    {
        if (chance(5)) {
            std::string line(static_cast<std::size_t>(uniform(10000, 120000)), 'w');
            for (std::size_t i = 0; i < line.size(); i += 7) {
                line[i] = chance(50) ? ' ' : '\xE6';
            }
            return line;
        }
        const bool anyByte = chance(20);
        std::string bytes;
        const int length = uniform(0, 300);
        for (int i = 0; i < length; ++i) {
            if (anyByte) {
                bytes += static_cast<char>(uniform(0, 255));
            } else {
                const int kind = uniform(1, 100);
                bytes += kind <= 6    ? "\r\n"
                         : kind <= 9  ? "\r"
                         : kind <= 12 ? "\n"
                         : kind <= 60 ? std::string(1, static_cast<char>(uniform('a', 'z')))
                                      : std::string(1, static_cast<char>(uniform(0xC0, 0xFF)));
            }
        }
        return bytes;
    }

    // The text widgets of all windows, by the names the log uses.
    struct Target
    {
        QString name;
        QWidget *widget;
        platform::Memo *memo; // null for a one-line edit
    };

    std::vector<Target> targets()
    {
        TForm1 &main = m_windows.main();
        TForm2 &dialog = m_windows.tagDialog();
        return {
            {QStringLiteral("Edit1"), &main.Edit1, nullptr},
            {QStringLiteral("Edit2"), &main.Edit2, nullptr},
            {QStringLiteral("Memo1"), &main.Memo1, &main.Memo1},
            {QStringLiteral("Memo2"), &main.Memo2, &main.Memo2},
            {QStringLiteral("Form2.Edit1"), &dialog.Edit1, nullptr},
            {QStringLiteral("Form2.Edit2"), &dialog.Edit2, nullptr},
            {QStringLiteral("Form2.Edit3"), &dialog.Edit3, nullptr},
        };
    }

    Target randomTarget(bool mainWindowOnly)
    {
        const std::vector<Target> all = targets();
        return all[static_cast<std::size_t>(uniform(0, mainWindowOnly ? 3 : int(all.size()) - 1))];
    }

    // One of the main window's two memos; the output memo alone.
    Target randomMemo() { return targets()[static_cast<std::size_t>(uniform(2, 3))]; }
    Target outputMemo() { return targets()[3]; }

    void note(const QString &action)
    {
        m_log.push_back(action);
        if (m_log.size() > kLogLength) {
            m_log.pop_front();
        }
    }

    void fail(const QString &problem)
    {
        if (m_problem.isEmpty()) {
            m_problem = problem;
        }
    }

    void randomAction(bool insideGenerate)
    {
        using Action = void (RandomSession::*)();
        struct Weighted
        {
            int weight;
            Action action;
        };
        static const std::vector<Weighted> actions = {
            {14, &RandomSession::typeText},
            {10, &RandomSession::pasteText},
            {8, &RandomSession::setText},
            {10, &RandomSession::moveCaret},
            {6, &RandomSession::editKeys},
            {8, &RandomSession::fixedTagButton},
            {6, &RandomSession::generate},
            {6, &RandomSession::save},
            {5, &RandomSession::resize},
            {9, &RandomSession::tagDialog},
            {4, &RandomSession::aboutBox},
            {2, &RandomSession::generateInterrupted},
            {4, &RandomSession::pasteOrDropLines},
            {3, &RandomSession::copyPasteMemoBytes},
            {3, &RandomSession::undoRedoAfterGenerate},
            {3, &RandomSession::preview},
        };
        if (!insideGenerate && shrinkOversizedMemo()) {
            return;
        }
        int total = 0;
        for (const Weighted &entry : actions) {
            total += entry.weight;
        }
        int roll = uniform(1, total);
        for (const Weighted &entry : actions) {
            roll -= entry.weight;
            if (roll <= 0) {
                if (insideGenerate && (entry.action == &RandomSession::generateInterrupted ||
                                       entry.action == &RandomSession::undoRedoAfterGenerate)) {
                    generate();
                } else {
                    (this->*entry.action)();
                }
                return;
            }
        }
    }

    bool shrinkOversizedMemo()
    {
        for (platform::Memo *memo : {&m_windows.main().Memo1, &m_windows.main().Memo2}) {
            if (memo->length() > kMemoSizeCap) {
                note(QStringLiteral("shrink %1").arg(memo->objectName()));
                memo->setText(randomBytes());
                return true;
            }
        }
        return false;
    }

    // Types each character as one key press, the way a keyboard with that
    // layout would; a line break is the Enter key.
    void typeText()
    {
        const Target target = randomTarget(false);
        const QString text = randomText(20, target.memo != nullptr);
        note(QStringLiteral("type \"%1\" into %2").arg(Shown(text), target.name));
        target.widget->setFocus(Qt::OtherFocusReason);
        QString pending = text;
        while (!pending.isEmpty()) {
            if (pending.startsWith(u'\r') || pending.startsWith(u'\n')) {
                QTest::keyClick(target.widget, Qt::Key_Return);
                pending.remove(0, pending.startsWith(QStringLiteral("\r\n")) ? 2 : 1);
                continue;
            }
            const int units = pending.at(0).isHighSurrogate() && pending.size() > 1 ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, target.widget, Qt::Key_unknown, pending.left(units),
                                Qt::NoModifier);
            pending.remove(0, units);
        }
    }

    // Pastes through the clipboard, by Ctrl+V or by the paste entry of the
    // widget's context menu.
    void pasteText()
    {
        const Target target = randomTarget(false);
        const QString text =
            chance(10) ? QString(uniform(5000, 50000), u'ж') : randomText(200, /*lineBreaks=*/true);
        const bool byKey = chance(60);
        note(QStringLiteral("paste \"%1\" into %2 by %3")
                 .arg(Shown(text), target.name,
                      byKey ? QStringLiteral("Ctrl+V") : QStringLiteral("the context menu")));
        QGuiApplication::clipboard()->setText(text);
        target.widget->setFocus(Qt::OtherFocusReason);
        if (byKey) {
            QTest::keyClick(target.widget, Qt::Key_V, Qt::ControlModifier);
        } else {
            pasteByContextMenu(target.widget);
        }
    }

    // Opens the widget's context menu as the menu key does and picks its
    // paste entry. A menu may run its own event loop (exec) or stay open after
    // the event (popup); either way it is found as the active popup.
    void pasteByContextMenu(QWidget *widget)
    {
        bool found = false;
        bool picked = false;
        QStringList entries;
        const auto pick = [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || found) {
                return;
            }
            found = true;
            QAction *paste = nullptr;
            const auto actions = menu->actions();
            for (QAction *action : actions) {
                // Qt 6.4's own menus name no entry; later ones, and ours, do.
                const QString text = QString(action->text()).remove(u'&');
                entries << action->objectName() + u'/' + text;
                const bool isPaste =
                    action->objectName() == QStringLiteral("edit-paste") ||
                    (action->objectName().isEmpty() && text.startsWith(QStringLiteral("Paste")));
                paste = isPaste ? action : paste;
            }
            menu->close();
            // With nothing on the clipboard the entry is rightly disabled.
            const bool nothingToPaste = QGuiApplication::clipboard()->text().isEmpty();
            if (paste && (paste->isEnabled() || nothingToPaste)) {
                picked = true;
                if (paste->isEnabled()) {
                    paste->trigger();
                }
            }
        };
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, pick);
        poll.start();
        const QPoint inside(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, widget->mapToGlobal(inside));
        QCoreApplication::sendEvent(widget, &event);
        pick();
        if (!picked) {
            fail(QStringLiteral("%1 has no enabled paste entry in its context menu: %2")
                     .arg(widget->objectName(), entries.join(QStringLiteral(", "))));
        }
    }

    void setText()
    {
        const Target target = randomTarget(false);
        const std::string bytes = randomBytes();
        note(QStringLiteral("setText \"%1\" (%2 bytes) on %3")
                 .arg(Shown(bytes))
                 .arg(bytes.size())
                 .arg(target.name));
        if (target.memo) {
            target.memo->setText(bytes);
            if (target.memo->text() != bytes) {
                fail(QStringLiteral("%1 reads back \"%2\" after setText")
                         .arg(target.name, Shown(target.memo->text())));
            }
        } else {
            qobject_cast<QLineEdit *>(target.widget)->setText(platform::DecodeCp1251(bytes));
        }
    }

    void moveCaret()
    {
        const Target target = randomTarget(false);
        if (target.memo && chance(50)) {
            const std::int32_t length = target.memo->length();
            const int start = uniform(-3, length + 3);
            const int selection = uniform(-5, 20);
            note(QStringLiteral("select %1+%2 in %3").arg(start).arg(selection).arg(target.name));
            target.memo->setSelStart(start);
            target.memo->setSelLength(selection);
            return;
        }
        static const std::vector<Qt::Key> keys = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                                  Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                                  Qt::Key_PageUp, Qt::Key_PageDown};
        const Qt::Key key = pick(keys);
        const Qt::KeyboardModifiers modifiers = (chance(50) ? Qt::ShiftModifier : Qt::NoModifier) |
                                                (chance(25) ? Qt::ControlModifier : Qt::NoModifier);
        const int times = uniform(1, 5);
        note(QStringLiteral("key %1 (modifiers %2) x%3 in %4")
                 .arg(QKeySequence(key).toString())
                 .arg(int(modifiers))
                 .arg(times)
                 .arg(target.name));
        target.widget->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(target.widget, key, modifiers);
        }
    }

    // Deleting, breaking lines, undo and redo: undo puts back the program's
    // own edits too, lone CR and LF included.
    void editKeys()
    {
        const Target target = randomTarget(false);
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *name;
        };
        static const std::vector<Key> keys = {
            {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, "Delete"},
            {Qt::Key_Return, Qt::NoModifier, "Enter"},
            {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"},
            {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        };
        const Key &key = pick(keys);
        const int times = uniform(1, 4);
        note(QStringLiteral("%1 x%2 in %3")
                 .arg(QLatin1String(key.name))
                 .arg(times)
                 .arg(target.name));
        target.widget->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(target.widget, key.key, key.modifiers);
        }
    }

    platform::SpeedButton *button(const char *name)
    {
        return Find<platform::SpeedButton>(m_windows.main(), name);
    }

    // The line-break, centred and left-aligned tags go in at the output
    // memo's caret, which then stands in front of them.
    void fixedTagButton()
    {
        struct Tag
        {
            const char *button;
            markup::TextView text;
        };
        static const std::vector<Tag> tags = {{"SpeedButton2", markup::kLineBreakTag},
                                              {"SpeedButton3", markup::kCentredBlockTag},
                                              {"SpeedButton4", markup::kLeftBlockTag}};
        const Tag &tag = pick(tags);
        note(QStringLiteral("click %1").arg(QLatin1String(tag.button)));
        expectInsertion(std::string(tag.text),
                        [&] { QTest::mouseClick(button(tag.button), Qt::LeftButton); });
    }

    void expectInsertion(const std::string &tag, const std::function<void()> &insert)
    {
        platform::Memo &output = m_windows.main().Memo2;
        std::string expected = output.text();
        const std::int32_t caret = output.selStart();
        expected.insert(static_cast<std::size_t>(caret), tag);
        insert();
        if (output.text() != expected) {
            fail(QStringLiteral("inserting \"%1\" at %2 gave \"%3\"")
                     .arg(Shown(tag))
                     .arg(caret)
                     .arg(Shown(output.text())));
        } else if (output.selStart() != caret || output.selLength() != 0) {
            fail(QStringLiteral("caret %1+%2 after inserting at %3")
                     .arg(output.selStart())
                     .arg(output.selLength())
                     .arg(caret));
        }
    }

    // Generate with nothing else happening: the book text of the inputs, or
    // the nothing-to-process message for an empty source.
    void generate()
    {
        TForm1 &main = m_windows.main();
        const std::string title = main.Edit1.text();
        const std::string author = main.Edit2.text();
        const std::string source = main.Memo1.text();
        const std::string before = main.Memo2.text();
        const std::size_t boxesBefore = m_boxes.boxes().size();
        note(QStringLiteral("Generate, source \"%1\"").arg(Shown(source)));

        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        waitForGenerate();

        if (source.empty()) {
            const bool told = m_boxes.boxes().size() == boxesBefore + 1 &&
                              m_boxes.boxes().back().text == kNothingToProcess;
            if (!told || main.Memo2.text() != before) {
                fail(QStringLiteral("Generate on an empty source: message shown %1, output "
                                    "\"%2\"")
                         .arg(told)
                         .arg(Shown(main.Memo2.text())));
            }
            return;
        }
        // Also inside another run: a new run ends the one in progress, so the
        // output is this run's work alone.
        if (main.Memo2.text() != markup::ComposeBookText(title, author, source)) {
            fail(QStringLiteral("Generate gave \"%1\" (%2 bytes), not the book text of %3 bytes")
                     .arg(Shown(main.Memo2.text()))
                     .arg(main.Memo2.text().size())
                     .arg(markup::BookTextLength(title, author, source)));
        }
        const auto length = static_cast<std::int32_t>(source.size());
        if (main.ProgressBar1.max() != length - 1 || main.ProgressBar1.position() != length) {
            fail(QStringLiteral("progress range to %1 at %2 after %3 bytes")
                     .arg(main.ProgressBar1.max())
                     .arg(main.ProgressBar1.position())
                     .arg(length));
        }
    }

    // Generate on a source long enough that the run handles input on its
    // way, while a timer plays a few random actions into it: typing, tags,
    // saving, resizing, the small windows and Generate itself. Until the
    // first of them, nothing but the run touches the output, so what it
    // holds must be the start of the book of the run's inputs.
    void generateInterrupted()
    {
        TForm1 &main = m_windows.main();
        std::string source;
        const int lines = uniform(200000, 500000);
        for (int line = 0; line < lines; ++line) {
            source += "\xCA\xED\xE8\xE3\xE0 line of the body\r\n";
        }
        const int nested = uniform(1, 4);
        const int quietPasses = uniform(1, 3);
        note(QStringLiteral("Generate on %1 bytes with %2 actions during the run after %3 passes")
                 .arg(source.size())
                 .arg(nested)
                 .arg(quietPasses));
        main.Memo1.setText(source);
        const std::string book =
            markup::ComposeBookText(main.Edit1.text(), main.Edit2.text(), source);

        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        for (int pass = 0; pass < quietPasses && main.Generating(); ++pass) {
            waitForNextSlice();
            checkPartialBook(main.Memo2.text(), book);
        }
        // A run too quick for the passes gets its actions right after it.
        const int position = main.ProgressBar1.position();
        m_interruptedRuns += main.Generating() && position < int(source.size()) ? 1 : 0;
        for (int i = 0; i < nested && m_problem.isEmpty(); ++i) {
            randomAction(/*insideGenerate=*/true);
            checkWindows();
        }
        waitForGenerate();
    }

    // Lets the event loop run until Generate's run has taken a slice more,
    // or has ended.
    void waitForNextSlice()
    {
        TForm1 &main = m_windows.main();
        const int position = main.ProgressBar1.position();
        QDeadlineTimer deadline(kLongestRunMs);
        while (main.Generating() && main.ProgressBar1.position() == position &&
               !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        if (deadline.hasExpired()) {
            fail(QStringLiteral("Generate took no slice in %1 ms").arg(kLongestRunMs));
        }
    }

    void waitForGenerate()
    {
        TForm1 &main = m_windows.main();
        QDeadlineTimer deadline(kLongestRunMs);
        while (main.Generating() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        if (main.Generating()) {
            fail(QStringLiteral("Generate did not end in %1 ms").arg(kLongestRunMs));
        }
    }

    // The output of a run nobody interfered with so far: the start of the
    // book, never anything else.
    void checkPartialBook(const std::string &output, const std::string &book)
    {
        if (output.size() > book.size() || book.compare(0, output.size(), output) != 0) {
            std::size_t differs = 0;
            while (differs < output.size() && differs < book.size() &&
                   output[differs] == book[differs]) {
                ++differs;
            }
            fail(QStringLiteral("mid-run output of %1 bytes is not the start of the %2-byte book; "
                                "it differs at %3: \"%4\"")
                     .arg(output.size())
                     .arg(book.size())
                     .arg(differs)
                     .arg(Shown(output.substr(differs))));
        }
    }

    // Pasted or dropped text with line breaks goes into a one-line edit as
    // its first line only, the characters windows-1251 cannot hold as '?'.
    void pasteOrDropLines()
    {
        const std::vector<Target> all = targets();
        std::vector<Target> edits;
        for (const Target &target : all) {
            if (!target.memo) {
                edits.push_back(target);
            }
        }
        const Target target = pick(edits);
        auto *edit = qobject_cast<QLineEdit *>(target.widget);
        static const std::vector<QString> breaks = {QStringLiteral("\r\n"), QStringLiteral("\r"),
                                                    QStringLiteral("\n"), QStringLiteral("\u2028"),
                                                    QStringLiteral("\u2029")};
        QString text = randomText(30, /*lineBreaks=*/false);
        text.remove(QChar(0x2028)).remove(QChar(0x2029));
        if (text.isEmpty()) {
            text = QStringLiteral("a");
        }
        const QString firstLine = text;
        const int moreLines = uniform(1, 3);
        for (int i = 0; i < moreLines; ++i) {
            text += pick(breaks) + randomText(20, /*lineBreaks=*/false);
        }
        const QString inserted = platform::ReplaceUnrepresentable(firstLine);
        const QString before = edit->text();
        const int way = uniform(1, 3);
        note(QStringLiteral("%1 \"%2\" into %3")
                 .arg(way == 1   ? QStringLiteral("Ctrl+V")
                      : way == 2 ? QStringLiteral("the context menu's paste")
                                 : QStringLiteral("drop"),
                      Shown(text), target.name));

        if (way == 3) {
            if (!dropText(edit, text)) {
                return;
            }
            const QString after = edit->text();
            bool found = false;
            for (qsizetype at = 0; at <= before.size() && !found; ++at) {
                found = after == before.left(at) + inserted + before.mid(at);
            }
            if (!found) {
                fail(QStringLiteral("dropping \"%1\" into %2 holding \"%3\" gave \"%4\"")
                         .arg(Shown(text), target.name, Shown(before), Shown(after)));
            }
            return;
        }
        const int cursor = uniform(0, int(before.size()));
        const int selected = chance(30) ? uniform(0, int(before.size()) - cursor) : 0;
        edit->setSelection(cursor, selected);
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus(Qt::OtherFocusReason);
        if (way == 1) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            pasteByContextMenu(edit);
        }
        const QString expected = before.left(cursor) + inserted + before.mid(cursor + selected);
        if (edit->text() != expected) {
            fail(QStringLiteral("pasting \"%1\" into %2 at %3+%4 gave \"%5\", not \"%6\"")
                     .arg(Shown(text), target.name)
                     .arg(cursor)
                     .arg(selected)
                     .arg(Shown(edit->text()), Shown(expected)));
        }
    }

    // A drop from another program: the text arrives as mime data at a point
    // inside the widget.
    bool dropText(QWidget *widget, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        const QPoint at(uniform(0, std::max(0, widget->width() - 1)),
                        uniform(0, std::max(0, widget->height() - 1)));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(widget, &enter);
        // Qt sends the drop to the widget that took the drag; without one it
        // would go to the last widget that did.
        if (!enter.isAccepted()) {
            fail(QStringLiteral("%1 refused a drag of text").arg(widget->objectName()));
            return false;
        }
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        return true;
    }

    // Copy a stretch of a memo that holds lone CR and LF, and paste it
    // elsewhere in the same memo: the bytes pasted are the bytes selected.
    void copyPasteMemoBytes()
    {
        const Target target = randomMemo();
        platform::Memo &memo = *target.memo;
        QWidget *widget = target.widget;
        std::string bytes;
        const int pieces = uniform(1, 40);
        for (int i = 0; i < pieces; ++i) {
            const int kind = uniform(1, 10);
            bytes += kind <= 2   ? "\r"
                     : kind <= 4 ? "\n"
                     : kind == 5 ? "\r\n"
                     : kind == 6 ? "\xE6"
                                 : std::string(1, static_cast<char>(uniform('a', 'z')));
        }
        if (chance(50)) {
            memo.setText(bytes);
        } else {
            bytes = memo.text();
        }
        const auto length = static_cast<std::int32_t>(bytes.size());
        // Offsets between the CR and the LF of a line break stand for the
        // break itself; pick whole characters only.
        const auto whole = [&](std::int32_t offset) {
            return offset > 0 && offset < length && bytes[std::size_t(offset) - 1] == '\r' &&
                           bytes[std::size_t(offset)] == '\n'
                       ? offset - 1
                       : offset;
        };
        const std::int32_t from = whole(uniform(0, length));
        const std::int32_t to = std::max(from, whole(uniform(from, length)));
        const std::int32_t at = whole(uniform(0, length));
        const std::string selected = bytes.substr(std::size_t(from), std::size_t(to - from));
        note(QStringLiteral("copy %1..%2 (\"%3\") of %4 and paste it at %5")
                 .arg(from)
                 .arg(to)
                 .arg(Shown(selected), target.name)
                 .arg(at));
        widget->setFocus(Qt::OtherFocusReason);
        memo.setSelStart(from);
        memo.setSelLength(to - from);
        QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
        if (selected.empty()) {
            return; // nothing selected: the clipboard keeps what it had
        }
        memo.setSelStart(at);
        memo.setSelLength(0);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        std::string expected = bytes;
        expected.insert(std::size_t(at), selected);
        if (memo.text() != expected) {
            fail(QStringLiteral("pasting the copied \"%1\" at %2 gave \"%3\", not \"%4\"")
                     .arg(Shown(selected))
                     .arg(at)
                     .arg(Shown(memo.text()), Shown(expected)));
        }
    }

    // Generate, sometimes started again from inside its own run, then a few
    // tags, then Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z pressed in the output memo.
    // The output may only ever be one of the states the user saw: the text
    // before the Generate, the whole book, the book with the first k tags.
    // An undo takes back one tag at a time; the step from the book to the
    // text before it is either one undo step or none at all. Never a part of
    // a book.
    void undoRedoAfterGenerate()
    {
        TForm1 &main = m_windows.main();
        std::string source = main.Memo1.text();
        if (source.empty() || chance(50)) {
            source.clear();
            const int lines = uniform(50, 3000);
            for (int line = 0; line < lines; ++line) {
                source += "line " + std::to_string(line) + " \xEA\xED\xE8\xE3\xE8\r\n";
            }
            main.Memo1.setText(source);
        }
        const std::string book =
            markup::ComposeBookText(main.Edit1.text(), main.Edit2.text(), source);
        if (main.Memo2.text() == book) {
            // Two equal states could not be told apart.
            main.Memo2.setText(book + "x");
        }
        std::vector<std::string> states = {main.Memo2.text()};
        const bool restart = chance(30);
        note(QStringLiteral("Generate on %1 bytes%2, then undo and redo")
                 .arg(source.size())
                 .arg(restart ? QStringLiteral(", started again during the run") : QString()));
        bool restarted = false;
        QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        if (restart) {
            waitForNextSlice();
            restarted = main.Generating();
            QTest::mouseClick(button("SpeedButton1"), Qt::LeftButton);
        }
        waitForGenerate();
        if (main.Memo2.text() != book) {
            fail(QStringLiteral("Generate%1 gave %2 bytes, not the %3-byte book")
                     .arg(restarted ? QStringLiteral(" started again") : QString())
                     .arg(main.Memo2.text().size())
                     .arg(book.size()));
            return;
        }
        if (restart && !restarted) {
            // The first run ended before the second click: the output before
            // the newest run was the same book, and nothing is left to undo.
            states = {book};
        } else {
            states.push_back(book);
        }

        static const std::vector<markup::TextView> tags = {
            markup::kLineBreakTag, markup::kCentredBlockTag, markup::kLeftBlockTag};
        static const std::vector<const char *> tagButtons = {"SpeedButton2", "SpeedButton3",
                                                             "SpeedButton4"};
        const int tagCount = uniform(0, 3);
        for (int i = 0; i < tagCount; ++i) {
            const int which = uniform(0, 2);
            std::int32_t caret = uniform(0, main.Memo2.length());
            const std::string &now = states.back();
            if (caret > 0 && std::size_t(caret) < now.size() &&
                now[std::size_t(caret) - 1] == '\r' && now[std::size_t(caret)] == '\n') {
                --caret; // between the CR and the LF of a break stands for the break
            }
            main.Memo2.setSelStart(caret);
            QTest::mouseClick(button(tagButtons[std::size_t(which)]), Qt::LeftButton);
            std::string expected = states.back();
            expected.insert(std::size_t(caret), tags[std::size_t(which)]);
            if (main.Memo2.text() != expected) {
                fail(QStringLiteral("a tag after Generate at %1 gave \"%2\"")
                         .arg(caret)
                         .arg(Shown(main.Memo2.text().substr(std::size_t(caret)))));
                return;
            }
            states.push_back(expected);
        }

        // The model's place in the states; redo can reach the last again.
        auto at = static_cast<int>(states.size()) - 1;
        const int top = at;
        QWidget *output = outputMemo().widget;
        output->setFocus(Qt::OtherFocusReason);
        const int presses = uniform(1, 8);
        for (int i = 0; i < presses && m_problem.isEmpty(); ++i) {
            // Below the text before the Generate lies the user's own history,
            // which this model does not follow: only redo from there.
            const bool undo = at > 0 && chance(60);
            const bool shiftZ = !undo && chance(50);
            note(QStringLiteral("  %1 in Memo2")
                     .arg(undo     ? QStringLiteral("Ctrl+Z")
                          : shiftZ ? QStringLiteral("Ctrl+Shift+Z")
                                   : QStringLiteral("Ctrl+Y")));
            if (undo) {
                QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
            } else if (shiftZ) {
                QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                QTest::keyClick(output, Qt::Key_Y, Qt::ControlModifier);
            }
            const std::string now = main.Memo2.text();
            int found = -1;
            for (int k = 0; k < int(states.size()); ++k) {
                found = now == states[std::size_t(k)] ? k : found;
            }
            // Undo: one tag back, or from the book to the text before it.
            // Redo: one step forward while there is one to take again.
            const bool allowed = undo ? found == at - 1 : found == std::min(at + 1, top);
            if (!allowed) {
                const bool partOfBook = now.size() < book.size() && book.starts_with(now);
                fail(QStringLiteral("%1 at state %2 of %3 left %4 bytes in the output: %5")
                         .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"))
                         .arg(at)
                         .arg(states.size() - 1)
                         .arg(now.size())
                         .arg(partOfBook ? QStringLiteral("the first %1 bytes of the %2-byte book")
                                               .arg(now.size())
                                               .arg(book.size())
                              : found < 0 ? QStringLiteral("none of the states the user saw")
                                          : QStringLiteral("state %1").arg(found)));
                return;
            }
            at = found;
        }
    }

    // Save through the stand-in dialog: cancelled, a new name, an existing
    // book (replaced after Yes only) or a folder that does not exist.
    void save()
    {
        TForm1 &main = m_windows.main();
        static const std::vector<QString> names = {
            QStringLiteral("book"), QStringLiteral("книга"), QStringLiteral("Book.TXT"),
            QStringLiteral("chapter.txt.bak"), QStringLiteral("missing-folder/book")};
        const int kind = uniform(1, 10);
        const bool yes = chance(50);
        const std::optional<QString> chosen =
            kind == 1 ? std::nullopt : std::optional(m_folder.filePath(pick(names)));
        const QString target = chosen ? windows::FinalFileName(*chosen) : QString();
        note(QStringLiteral("Save as %1, answering %2")
                 .arg(chosen ? *chosen : QStringLiteral("<cancel>"),
                      yes ? QStringLiteral("Yes") : QStringLiteral("No")));

        const QByteArray before = chosen ? ReadFile(target) : QByteArray();
        const bool existed = chosen && QFile::exists(target);
        const QStringList entriesBefore = QDir(m_folder.path()).entryList(QDir::Files);
        const std::string output = main.Memo2.text();
        const std::size_t boxesBefore = m_boxes.boxes().size();
        m_dialog.willAnswer(chosen);
        m_boxes.answerQuestionsWith(yes);

        QTest::mouseClick(button("SpeedButton8"), Qt::LeftButton);

        const auto &boxes = m_boxes.boxes();
        const std::size_t shown = boxes.size() - boxesBefore;
        if (main.Memo2.text() != output) {
            fail(QStringLiteral("Save changed the output memo"));
        } else if (!chosen) {
            if (shown != 0 || QDir(m_folder.path()).entryList(QDir::Files) != entriesBefore) {
                fail(QStringLiteral("a cancelled save wrote or showed something"));
            }
        } else if (target.contains(QStringLiteral("missing-folder"))) {
            if (shown != 1 || boxes.back().kind != platform::Application::BoxKind::Error ||
                !boxes.back().text.startsWith(
                    QStringLiteral("Cannot create file \"%1\". ").arg(target))) {
                fail(QStringLiteral("saving into a missing folder showed %1 boxes, last \"%2\"")
                         .arg(shown)
                         .arg(shown ? boxes.back().text : QString()));
            }
        } else if (existed && !yes) {
            if (shown != 1 || ReadFile(target) != before) {
                fail(QStringLiteral("answering No changed %1 or asked %2 times")
                         .arg(target)
                         .arg(shown));
            }
        } else {
            const std::size_t questions = existed ? 1 : 0;
            if (shown != questions || ReadFile(target).toStdString() != output) {
                fail(QStringLiteral("saving to %1: %2 boxes, file holds \"%3\"")
                         .arg(target)
                         .arg(shown)
                         .arg(Shown(ReadFile(target).toStdString())));
            }
        }
    }

    // Any size from 1 x 1 to 4000 x 3000; the memos and the progress bar
    // follow the client area.
    void resize()
    {
        TForm1 &main = m_windows.main();
        const QSize size(uniform(1, 4000), uniform(1, 3000));
        note(QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height()));
        main.resize(size);
        QCoreApplication::processEvents();
        const QSize actual = main.size();
        const QSize outputMemo(std::abs(actual.width() - 416), std::abs(actual.height() - 68));
        const QRect progress(0, actual.height() - 17, actual.width(), 17);
        if (main.Memo2.size() != outputMemo ||
            main.Memo1.height() != std::abs(actual.height() - 100) ||
            main.ProgressBar1.widget()->geometry() != progress) {
            fail(QStringLiteral("at %1 x %2 the output memo is %3 x %4")
                     .arg(actual.width())
                     .arg(actual.height())
                     .arg(main.Memo2.width())
                     .arg(main.Memo2.height()));
        }
    }

    // The tag dialog: opened by the font or the image button, moved, confirmed
    // (the tag of the mode at that moment goes in at the output caret) or
    // closed (nothing goes in).
    void tagDialog()
    {
        TForm1 &main = m_windows.main();
        TForm2 &dialog = m_windows.tagDialog();
        const int kind = uniform(1, 4);
        if (kind == 1 || !dialog.isVisible()) {
            const bool font = chance(50);
            note(QStringLiteral("click %1")
                     .arg(font ? QStringLiteral("SpeedButton5") : QStringLiteral("SpeedButton6")));
            QTest::mouseClick(button(font ? "SpeedButton5" : "SpeedButton6"), Qt::LeftButton);
            if (!dialog.isVisible() || main.ContentMode() != (font ? 1 : 2)) {
                fail(QStringLiteral("the tag dialog did not open in mode %1").arg(font ? 1 : 2));
            }
        } else if (kind == 2) {
            const QPoint to(uniform(-200, 3000), uniform(-200, 2000));
            note(QStringLiteral("move the tag dialog to %1, %2").arg(to.x()).arg(to.y()));
            dialog.move(to);
        } else if (kind == 3) {
            const std::string tag =
                main.ContentMode() == 1
                    ? markup::BuildFontTag(dialog.Edit1.text(), dialog.Edit2.text(),
                                           dialog.Edit3.text())
                    : markup::BuildImageTag(dialog.Edit1.text(), dialog.Edit2.text(),
                                            dialog.Edit3.text());
            note(QStringLiteral("OK in the tag dialog, mode %1").arg(main.ContentMode()));
            expectInsertion(tag, [&] {
                QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
            });
            if (dialog.isVisible()) {
                fail(QStringLiteral("the tag dialog stayed open after OK"));
            }
        } else {
            note(QStringLiteral("close the tag dialog"));
            const std::string output = main.Memo2.text();
            dialog.close();
            if (dialog.isVisible() || main.Memo2.text() != output) {
                fail(QStringLiteral("closing the tag dialog left it open or changed the output"));
            }
        }
    }

    void aboutBox()
    {
        TForm3 &about = m_windows.aboutBox();
        const int kind = uniform(1, 4);
        if (kind == 1 || !about.isVisible()) {
            note(QStringLiteral("click SpeedButton7"));
            QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
            if (!about.isVisible()) {
                fail(QStringLiteral("the About box did not open"));
            }
            return;
        }
        if (kind == 2) {
            const QPoint to(uniform(-200, 3000), uniform(-200, 2000));
            note(QStringLiteral("move the About box to %1, %2").arg(to.x()).arg(to.y()));
            about.move(to);
            return;
        }
        note(kind == 3 ? QStringLiteral("OK in the About box")
                       : QStringLiteral("close the About box"));
        if (kind == 3) {
            QTest::mouseClick(Find<QPushButton>(about, "Button1"), Qt::LeftButton);
        } else {
            about.close();
        }
        if (about.isVisible()) {
            fail(QStringLiteral("the About box stayed open"));
        }
    }

    // The book preview: opened with F9 or the output memo's entry, closed by
    // its close box; it follows the output memo all along while it is open.
    void preview()
    {
        TForm4 &window = *Form4;
        const int kind = uniform(1, 3);
        if (kind == 1) {
            note(QStringLiteral("F9"));
            TForm1 &main = m_windows.main();
            const bool mainActive = QApplication::activeWindow() == &main;
            QTest::keyClick(&main, Qt::Key_F9);
            if (mainActive && !window.isVisible()) {
                fail(QStringLiteral("F9 did not open the preview"));
            }
        } else if (kind == 2) {
            note(QStringLiteral("the output memo's entry \"Просмотр книги\""));
            for (QAction *action : m_windows.main().Memo2.actions()) {
                if (action->text() == u"Просмотр книги") {
                    action->trigger();
                }
            }
            if (!window.isVisible()) {
                fail(QStringLiteral("the output memo's entry did not open the preview"));
            }
        } else {
            note(QStringLiteral("close the preview"));
            window.close();
            if (window.isVisible()) {
                fail(QStringLiteral("the preview stayed open"));
            }
        }
    }

    // What must hold after every action, also in the middle of a run.
    void checkWindows()
    {
        TForm1 &main = m_windows.main();
        for (const Target &target : targets()) {
            if (target.memo) {
                checkMemo(target.name, *target.memo);
            } else {
                const QString text = qobject_cast<QLineEdit *>(target.widget)->text();
                if (!IsWindows1251(text)) {
                    fail(QStringLiteral("%1 holds \"%2\", not windows-1251")
                             .arg(target.name, Shown(text)));
                }
            }
        }
        const platform::ProgressBar &bar = main.ProgressBar1;
        if (bar.position() < 0 || bar.position() > bar.max() + 1) {
            fail(QStringLiteral("progress bar at %1 with range %2 to %3")
                     .arg(bar.position())
                     .arg(bar.min())
                     .arg(bar.max()));
        }
        checkBoxes();
    }

    // The memo's length counts its bytes, and its line index, which the view
    // lays its lines out by, has a line after every CR LF and nowhere else.
    void checkMemo(const QString &name, const platform::Memo &memo)
    {
        const std::string text = memo.text();
        if (static_cast<std::int32_t>(text.size()) != memo.length()) {
            fail(QStringLiteral("%1 holds %2 bytes but reports length %3")
                     .arg(name)
                     .arg(text.size())
                     .arg(memo.length()));
        }
        std::vector<std::size_t> starts{0};
        for (std::size_t found = text.find("\r\n"); found != std::string::npos;
             found = text.find("\r\n", found + 2)) {
            starts.push_back(found + 2);
        }
        const text::TextBuffer &buffer = memo.buffer();
        bool same = buffer.lineCount() == starts.size();
        for (std::size_t line = 0; same && line < starts.size(); ++line) {
            same = buffer.lineStart(line) == starts[line];
        }
        if (!same) {
            fail(QStringLiteral("%1 holds \"%2\" but its line index has %3 lines")
                     .arg(name, Shown(text))
                     .arg(buffer.lineCount()));
        }
    }

    // Only the program's own boxes: the nothing-to-process message, the save
    // errors and the question before replacing a book.
    void checkBoxes()
    {
        using Kind = platform::Application::BoxKind;
        const auto &boxes = m_boxes.boxes();
        for (; m_boxesChecked < boxes.size(); ++m_boxesChecked) {
            const auto &box = boxes[m_boxesChecked];
            const bool own =
                box.caption == QStringLiteral("Leafsmith") &&
                ((box.kind == Kind::Message && box.text == kNothingToProcess) ||
                 (box.kind == Kind::Error &&
                  (box.text.startsWith(QStringLiteral("Cannot create file \"")) ||
                   box.text == QStringLiteral("Stream write error."))) ||
                 (box.kind == Kind::Question && box.text.startsWith(QStringLiteral("Файл \"")) &&
                  box.text.endsWith(QStringLiteral("\" уже существует. Заменить?"))));
            if (!own) {
                fail(QStringLiteral("unexpected box \"%1\" (%2)").arg(box.text, box.caption));
            }
        }
    }

    std::mt19937_64 m_random;
    QTemporaryDir &m_folder;
    Windows m_windows;
    BoxRecorder m_boxes;
    SaveDialogStandIn m_dialog;
    std::deque<QString> m_log;
    QString m_problem;
    std::size_t m_boxesChecked = 0;
    int m_interruptedRuns = 0;
};

} // namespace

class RandomActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsHoldUpUnderRandomActions();
};

void RandomActionTest::windowsHoldUpUnderRandomActions()
{
    const quint64 seed = SeedFromEnvironment();
    const int actions = ActionsFromEnvironment();
    qInfo("random actions: %d, seed %llu (LEAFSMITH_RANDOM_SEED replays it)", actions,
          static_cast<unsigned long long>(seed));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    g_previousHandler = qInstallMessageHandler(DropRaiseWarnings);
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    RandomSession session(seed, folder);
    QVERIFY(session.start());

    for (int i = 1; i <= actions; ++i) {
        const QString problem = session.step();
        if (!problem.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("action %1 of seed %2: %3\nlast actions:\n%4\n"
                                            "replay: LEAFSMITH_RANDOM_SEED=%2 "
                                            "LEAFSMITH_RANDOM_ACTIONS=%1")
                                 .arg(i)
                                 .arg(seed)
                                 .arg(problem, session.log())));
        }
    }
    qInfo("%d of the runs were interrupted by actions", session.interruptedRuns());
    // The suite's run is long enough to interrupt runs; a shorter replay may
    // not be.
    if (actions >= kDefaultActions) {
        QVERIFY2(session.interruptedRuns() > 0,
                 "no Generate was interrupted by actions: the sources are too short");
    }
}

std::unique_ptr<QObject> MakeRandomActionTest()
{
    return std::make_unique<RandomActionTest>();
}

#include "RandomActionTest.moc"
