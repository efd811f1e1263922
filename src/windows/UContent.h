// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Edit.h"
#include "ModelessWindow.h"

#include <memory>

namespace Ui {
class TForm2;
}

// The tag dialog: three parameters of a font tag or of an image tag. The main
// window's font and image buttons say which through its ContentMode; OK
// builds that tag, inserts it at the output memo's caret and hides the
// dialog. The texts are never cleared, so they carry over between uses.
class TForm2 : public windows::ModelessWindow
{
    Q_OBJECT

    std::unique_ptr<Ui::TForm2> ui;

public:
    explicit TForm2(QWidget *owner);
    ~TForm2() override;

    void FormShow();
    void Button1Click();

    // The dialog's edits, owned by the window's layout.
    platform::Edit &Edit1;
    platform::Edit &Edit2;
    platform::Edit &Edit3;

protected:
    void onShow() override;
};

extern TForm2 *Form2;
