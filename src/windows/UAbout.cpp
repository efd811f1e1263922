// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "UAbout.h"
#include "ui_UAbout.h"

#include "Application.h"
#include "Picture.h"
#include "WindowFont.h"

#include <QPalette>

// Lays out the About box, then sizes and places its picture and labels by their measured sizes.
// The button hides the window without destroying it, so the same object can be shown again.
TForm3 *Form3 = nullptr;

namespace {

std::unique_ptr<Ui::TForm3> BuildLayout(QWidget *window)
{
    auto ui = std::make_unique<Ui::TForm3>();
    window->setFont(windows::WindowFont());
    ui->setupUi(window);
    return ui;
}

const QColor kHeadingGreen(0, 128, 0);

} // namespace

TForm3::TForm3(QWidget *owner)
    : windows::ModelessWindow(owner)
    , ui(BuildLayout(this))
{
    fixClientSize();

    const QPixmap picture = platform::WithTransparentBottomLeft(platform::PictureAtDensity(
        QIcon(QStringLiteral(":/pictures/about-book.png")), devicePixelRatio()));
    ui->Image1->setPixmap(picture);
    // Sized in layout units, not pixels: a picture 200 pixels wide at a density of 2 gets a label
    // 100 wide.
    ui->Image1->resize(picture.deviceIndependentSize().toSize());

    ui->Label2->setFont(windows::HeadingFont());
    QPalette headingPalette = ui->Label2->palette();
    headingPalette.setColor(QPalette::WindowText, kHeadingGreen);
    ui->Label2->setPalette(headingPalette);
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label4}) {
        label->adjustSize();
    }
    // "v 1.0" stands under the right end of the heading.
    ui->Label3->adjustSize();
    // right() is the last column inside the heading, hence the + 1: a heading at x 100, 80 wide,
    // has right() 179, so a label 30 wide goes to 150 and also ends at 179.
    ui->Label3->move(ui->Label2->geometry().right() + 1 - ui->Label3->width(),
                     ui->Label2->geometry().bottom() - 1);

    ui->Button1->setFocus(Qt::OtherFocusReason);
    platform::Application::OnClick(ui->Button1, [this] { Button1Click(); });
}

TForm3::~TForm3() = default;

void TForm3::Button1Click()
{
    hide();
}
