// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ModelessWindow.h"

#include <memory>

namespace Ui {
class TForm3;
}

// The About box: name, version, maker and rights notice beside a picture of
// an open manuscript book.
class TForm3 : public windows::ModelessWindow
{
    Q_OBJECT

    std::unique_ptr<Ui::TForm3> ui;

public:
    explicit TForm3(QWidget *owner);
    ~TForm3() override;

    void Button1Click();
};

extern TForm3 *Form3;
