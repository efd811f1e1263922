#pragma once

#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"

#include <memory>

// The program's three windows, built the way start-up builds them, and
// gone again at the end of each test so no state leaks between tests.
class Windows
{
public:
    Windows();
    ~Windows();

    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    TForm1 &main() { return *m_main; }
    TForm2 &tagDialog() { return *m_tagDialog; }
    TForm3 &aboutBox() { return *m_aboutBox; }

private:
    std::unique_ptr<TForm1> m_main;
    std::unique_ptr<TForm2> m_tagDialog;
    std::unique_ptr<TForm3> m_aboutBox;
};
