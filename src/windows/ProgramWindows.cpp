// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ProgramWindows.h"

#include "MemoFileDrop.h"
#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"
#include "UPreview.h"

namespace windows {

ProgramWindows::ProgramWindows()
{
    // Each global is set as soon as its window exists: the later windows
    // reach the main window through Form1 while they are being built.
    m_main = std::make_unique<TForm1>();
    Form1 = m_main.get();
    m_tagDialog = new TForm2(Form1);
    Form2 = m_tagDialog;
    m_aboutBox = new TForm3(Form1);
    Form3 = m_aboutBox;
    // The book preview: owned by the main window through Qt alone.
    Form4 = new TForm4(Form1, &Form1->Memo2);
    // A text file dropped onto either memo inserts its text: a chapter into
    // the source, a book saved earlier into the output, to go on tagging it.
    Form1->Memo1.setFileDropHandler(&TextOfDroppedFiles);
    Form1->Memo2.setFileDropHandler(&TextOfDroppedFiles);
}

ProgramWindows::~ProgramWindows()
{
    // The small windows go with the main window, their parent.
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    m_main.reset();
    Form1 = nullptr;
}

} // namespace windows
