#include "ProgramWindows.h"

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
    m_tagDialog = std::make_unique<TForm2>(Form1);
    Form2 = m_tagDialog.get();
    m_aboutBox = std::make_unique<TForm3>(Form1);
    Form3 = m_aboutBox.get();
    // The book preview: owned by the main window through Qt alone.
    Form4 = new TForm4(Form1, Form1->Memo2.widget());
}

ProgramWindows::~ProgramWindows()
{
    m_aboutBox.reset();
    m_tagDialog.reset();
    m_main.reset();
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

} // namespace windows
