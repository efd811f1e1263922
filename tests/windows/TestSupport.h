// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Application.h"
#include "Bytes.h"
#include "Widgets.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

using testsupport::Find;
using testsupport::TypeText;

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
    // The user types a name in the dialog, then presses Cancel: the program
    // is told that nothing was chosen, whatever the name was.
    void willPickThenCancel(const QString & /*name*/) { m_answer.reset(); }
    const std::vector<QString> &proposedNames() const { return m_proposed; }

private:
    std::optional<QString> m_answer;
    std::vector<QString> m_proposed;
};

// Windows-1251 bytes written as UTF-8 in the test source.
std::string Cp1251(const char *utf8);

class TForm1;

// Lines of 25 bytes enough that a run of Generate takes several slices of
// its pass, with the window handling input between them, on any machine.
inline constexpr int kRunLines = 2'560'000;

// Generate as the user runs it: a click, then the run goes on from the event
// loop. These wait for it, for at most five minutes.
void ClickGenerate(TForm1 &window);
void WaitForGenerate(TForm1 &window);
// Waits until the run going on has copied part of the source, not all of it.
void WaitUntilPartway(TForm1 &window);
