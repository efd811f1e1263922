#include "ProgramWindows.h"

#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"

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
}

ProgramWindows::~ProgramWindows()
{
    // The small windows go with the main window, their parent.
    Form3 = nullptr;
    Form2 = nullptr;
    m_main.reset();
    Form1 = nullptr;
}

} // namespace windows
