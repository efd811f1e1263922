// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ProgramWindows.h"
#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"

// The program's three windows, built the way start-up builds them under the
// program's title, and gone again at the end of each test so no state leaks
// between tests.
class Windows
{
public:
    TForm1 &main() { return m_windows.main(); }
    TForm2 &tagDialog() { return m_windows.tagDialog(); }
    TForm3 &aboutBox() { return m_windows.aboutBox(); }

private:
    // First, so the title is in place before the main window takes it as its
    // caption.
    struct ProgramTitle
    {
        ProgramTitle();
    } m_title;
    windows::ProgramWindows m_windows;
};
