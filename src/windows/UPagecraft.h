// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Edit.h"
#include "FindReplace.h"
#include "GenerateRunner.h"
#include "MarkupBridge.h"
#include "MarkupColours.h"
#include "Memo.h"
#include "ProgressBar.h"
#include "SaveDialog.h"
#include "SpellCheck.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string_view>

namespace Ui {
class TForm1;
}

// The main window: title, author and body on the left, the book markup on
// the right, the Generate button between them and the tag toolbar above the
// markup. Its handlers are thin: the book markup does the work.
class TForm1 : public QWidget
{
    Q_OBJECT

    // First, so that the stored layout is built before the controls below
    // adapt its widgets.
    std::unique_ptr<Ui::TForm1> ui;

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Which tag the tag dialog builds: 1 the font tag, 2 the image tag; 0
    // until the font or the image button is first clicked.
    std::int16_t ContentMode() const { return m_contentMode; }

    // Inserts at the output memo's caret and leaves the caret in front of
    // the inserted text.
    void InsertTextToMemo(std::string_view text);

    // Opens the window the way the program starts it: the design size,
    // centred on the screen.
    void ShowAtStart();

    // Handlers, one per button; a click runs them through the application's
    // dispatch, which shows any failure in the error box. Generate's run goes
    // on from the event loop after its handler has returned.
    void SpeedButton1Click();
    void FormResize();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton7Click();
    void SpeedButton8Click();

    // Whether a run of Generate is going on.
    bool Generating() const { return m_generate.isRunning(); }
    // The output memo's markup colours.
    platform::MarkupColours &MarkupColours() { return m_markupColours; }

    // The controls as the program's commands see them; the text controls
    // are the window's own widgets, owned by its layout.
    platform::Edit &Edit1;
    platform::Edit &Edit2;
    platform::Memo &Memo1;
    platform::Memo &Memo2;
    platform::ProgressBar ProgressBar1;
    platform::SaveDialog SaveDialog1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void wireButtons();
    void placeProgressBar();

    // The end of Generate's run, whichever click started it.
    void GenerateEnded(markup::RunOutcome outcome);

    std::int16_t m_contentMode = 0;
    bool m_firstActivation = true;

    windows::EditSource m_titleSource;
    windows::EditSource m_authorSource;
    windows::MemoBridge m_sourceMemo;
    windows::MemoBridge m_outputMemo;
    windows::ProgressBarBridge m_progress;
    windows::MessageBoxBridge m_messages;
    windows::GenerateRunner m_generate;
    windows::FindReplace m_findReplace;
    platform::MarkupColours m_markupColours{Memo2};
    // Goes with the window's members, before ~QWidget deletes the memos.
    std::unique_ptr<windows::SpellCheck> m_spellCheck;
};

extern TForm1 *Form1;
