// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class TForm1;
class TForm2;
class TForm3;

namespace windows {

// The program's three windows, created once in start-up order (the main
// window, the tag dialog, the About box; the last two hidden) and reachable
// through Form1, Form2 and Form3 for as long as this object lives. It owns the
// main window; the main window owns the two small ones, as their Qt parent.
class ProgramWindows
{
public:
    ProgramWindows();
    ~ProgramWindows();

    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    TForm1 &main() { return *m_main; }
    TForm2 &tagDialog() { return *m_tagDialog; }
    TForm3 &aboutBox() { return *m_aboutBox; }

private:
    std::unique_ptr<TForm1> m_main;
    TForm2 *m_tagDialog = nullptr;
    TForm3 *m_aboutBox = nullptr;
};

} // namespace windows
