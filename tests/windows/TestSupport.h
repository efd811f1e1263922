#pragma once

#include "Application.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

// Finds a window's control by its published name; fails the test loudly
// rather than crash when the name is wrong.
template <typename Control> Control *Find(QWidget &window, const char *name)
{
    auto *control = window.findChild<Control *>(QString::fromLatin1(name));
    if (!control) {
        qFatal("no control %s", name);
    }
    return control;
}

// Records the modal boxes the program shows instead of showing them, and
// answers questions with a preset answer.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();

    struct Box
    {
        platform::Application::BoxKind kind;
        QString caption;
        QString text;
    };

    const std::vector<Box> &boxes() const { return m_boxes; }
    void answerQuestionsWith(bool yes) { m_answerYes = yes; }

private:
    std::vector<Box> m_boxes;
    bool m_answerYes = false;
};

// Stands in for the save dialog: accepts the given names in turn (nullopt
// cancels) and records the names it was offered.
class SaveDialogStandIn
{
public:
    SaveDialogStandIn();
    ~SaveDialogStandIn();

    void willAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    const std::vector<QString> &proposedNames() const { return m_proposed; }

private:
    std::optional<QString> m_answer;
    std::vector<QString> m_proposed;
};

// Types the text into the widget key by key, any character, as a keyboard
// with that layout would (QTest::keyClicks only knows Latin-1 keys).
void TypeText(QWidget *widget, const QString &text);

// Windows-1251 bytes written as UTF-8 in the test source.
std::string Cp1251(const char *utf8);
