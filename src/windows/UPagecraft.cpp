// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "UPagecraft.h"
#include "ui_UPagecraft.h"

#include "Application.h"
#include "BookFile.h"
#include "Insertion.h"
#include "LayoutRule.h"
#include "Tags.h"
#include "UAbout.h"
#include "UContent.h"
#include "UPreview.h"
#include "WindowFont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QResizeEvent>

TForm1 *Form1 = nullptr;

namespace {

constexpr int kProgressBarHeight = 17;

std::unique_ptr<Ui::TForm1> BuildLayout(QWidget *window)
{
    auto ui = std::make_unique<Ui::TForm1>();
    window->setFont(windows::WindowFont());
    ui->setupUi(window);
    return ui;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , ui(BuildLayout(this))
    , Edit1(*ui->Edit1)
    , Edit2(*ui->Edit2)
    , Memo1(*ui->Memo1)
    , Memo2(*ui->Memo2)
    , ProgressBar1(ui->ProgressBar1)
    , SaveDialog1(this, QStringLiteral("Текстовый файл (*.txt)"))
    , m_titleSource(Edit1)
    , m_authorSource(Edit2)
    , m_sourceMemo(Memo1)
    , m_outputMemo(Memo2)
    , m_progress(ProgressBar1)
    , m_generate(markup::GeneratorControls{m_titleSource, m_authorSource, m_sourceMemo,
                                           m_outputMemo, m_progress, m_messages},
                 [this](markup::RunOutcome outcome) { GenerateEnded(outcome); })
    , m_findReplace(*this, {&Memo1, &Memo2},
                    [this](const platform::Memo &memo) { return &memo == &Memo2 && Generating(); })
{
    setWindowTitle(platform::Application::Title());
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3}) {
        label->adjustSize();
    }
    wireButtons();
    m_spellCheck = std::make_unique<windows::SpellCheck>(*this, Memo1, Memo2);
}

TForm1::~TForm1() = default;

void TForm1::wireButtons()
{
    using platform::Application::OnClick;
    OnClick(ui->SpeedButton1, [this] { SpeedButton1Click(); });
    OnClick(ui->SpeedButton2, [this] { SpeedButton2Click(); });
    OnClick(ui->SpeedButton3, [this] { SpeedButton3Click(); });
    OnClick(ui->SpeedButton4, [this] { SpeedButton4Click(); });
    OnClick(ui->SpeedButton5, [this] { SpeedButton5Click(); });
    OnClick(ui->SpeedButton6, [this] { SpeedButton6Click(); });
    OnClick(ui->SpeedButton7, [this] { SpeedButton7Click(); });
    OnClick(ui->SpeedButton8, [this] { SpeedButton8Click(); });
}

void TForm1::ShowAtStart()
{
    windows::CentreOnScreen(this);
    show();
}

void TForm1::InsertTextToMemo(std::string_view text)
{
    windows::MemoBridge output(Memo2);
    markup::InsertTextToMemo(output, text);
}

void TForm1::SpeedButton1Click()
{
    // 1. From a click while no run is going on, the output records no undo
    //    steps: a part of a book is never one.
    if (!m_generate.isRunning()) {
        Memo2.pauseUndo();
    }
    // 2. Generate, in place of a run going on. The run goes on from the
    //    event loop and ends in GenerateEnded.
    m_generate.start();
}

void TForm1::GenerateEnded(markup::RunOutcome outcome)
{
    const bool finished = outcome == markup::RunOutcome::Finished;
    // 3. A finished run leaves the caret at the start of the book, where the
    //    first tag usually goes; a run that failed or was cut short leaves
    //    the caret where the user put it.
    if (finished) {
        Memo2.setSelStart(0);
    }
    // 4. One undo step brings back the output as it was before the first
    //    click. Its redo brings back a finished book, never one cut short.
    Memo2.resumeUndo(finished ? platform::Memo::UndoStep::UndoAndRedo
                              : platform::Memo::UndoStep::UndoOnly);
}

void TForm1::FormResize()
{
    const windows::MainLayout layout = windows::ComputeMainLayout({
        .clientWidth = Form1->width(),
        .clientHeight = Form1->height(),
        .outputMemoLeft = ui->Memo2->x(),
        .outputMemoTop = ui->Memo2->y(),
        .sourceMemoTop = ui->Memo1->y(),
        .generateButtonHeight = ui->SpeedButton1->height(),
    });
    ui->Memo2->resize(layout.outputMemoWidth, layout.outputMemoHeight);
    ui->Memo1->resize(ui->Memo1->width(), layout.sourceMemoHeight);
    ui->SpeedButton1->setGeometry(ui->SpeedButton1->x(), layout.generateButtonTop,
                                  ui->SpeedButton1->width(), layout.generateButtonHeight);
}

void TForm1::SpeedButton2Click()
{
    InsertTextToMemo(markup::kLineBreakTag);
}

void TForm1::SpeedButton3Click()
{
    InsertTextToMemo(markup::kCentredBlockTag);
}

void TForm1::SpeedButton4Click()
{
    InsertTextToMemo(markup::kLeftBlockTag);
}

void TForm1::SpeedButton5Click()
{
    m_contentMode = 1;
    Form2->Show();
}

void TForm1::SpeedButton6Click()
{
    m_contentMode = 2;
    Form2->Show();
}

void TForm1::SpeedButton7Click()
{
    Form3->Show();
}

void TForm1::SpeedButton8Click()
{
    windows::SaveDialogBridge dialog(SaveDialog1);
    windows::OverwriteQuestionBox question;
    windows::BookFileWriter writer;
    if (markup::SaveBook(dialog, question, writer, Memo2.text()) && Form4) {
        // The book's pictures are looked up beside it from now on.
        Form4->setBookFolder(
            QFileInfo(windows::FinalFileName(SaveDialog1.fileName())).absolutePath());
    }
}

void TForm1::placeProgressBar()
{
    // Held along the bottom edge at the full width, whatever the size.
    ui->ProgressBar1->setGeometry(0, height() - kProgressBarHeight, width(), kProgressBarHeight);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeProgressBar();
    if (Form1 == this) {
        platform::Application::Dispatch([this] { FormResize(); });
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    platform::Application::Dispatch([this] {
        if (m_firstActivation) {
            m_firstActivation = false;
            ui->Edit1->setFocus(Qt::OtherFocusReason);
            ui->Edit1->selectAll();
        }
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program at once: a run of Generate
    // stops before its next slice, the small windows go with it, and
    // nothing asks about unsaved output.
    m_generate.cancel();
    event->accept();
    platform::Application::Dispatch([] {
        for (QWidget *window : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3)}) {
            if (window) {
                window->hide();
            }
        }
    });
    QCoreApplication::exit(0);
}
