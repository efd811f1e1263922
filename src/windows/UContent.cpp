// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "UContent.h"
#include "ui_UContent.h"

#include "Application.h"
#include "Tags.h"
#include "UPagecraft.h"
#include "WindowFont.h"

// Collects three texts and puts a font or image tag built from them into the output memo. The main
// window's ContentMode (1 font, 2 image) is read twice, for the captions in FormShow and for the
// tag in Button1Click, so it must be set before the dialog is shown.
TForm2 *Form2 = nullptr;

namespace {

std::unique_ptr<Ui::TForm2> BuildLayout(QWidget *window)
{
    auto ui = std::make_unique<Ui::TForm2>();
    window->setFont(windows::WindowFont());
    ui->setupUi(window);
    return ui;
}

struct ParameterCaptions
{
    const char16_t *first;
    const char16_t *second;
    const char16_t *third;
};

constexpr ParameterCaptions kFontCaptions{u"Имя шрифта", u"Размер шрифта", u"Цвет"};
constexpr ParameterCaptions kImageCaptions{u"Имя файла", u"Ширина картинки", u"Высота картинки"};

} // namespace

// ui is declared before the three references, so the layout exists by the time they bind to its
// edits; the members must keep that order.
TForm2::TForm2(QWidget *owner)
    : windows::ModelessWindow(owner)
    , ui(BuildLayout(this))
    , Edit1(*ui->Edit1)
    , Edit2(*ui->Edit2)
    , Edit3(*ui->Edit3)
{
    fixClientSize();
    platform::Application::OnClick(ui->Button1, [this] { Button1Click(); });
}

// Defined here, where Ui::TForm2 is a complete type, as the unique_ptr needs to delete it.
TForm2::~TForm2() = default;

void TForm2::onShow()
{
    FormShow();
}

void TForm2::FormShow()
{
    const ParameterCaptions *captions = nullptr;
    switch (Form1->ContentMode()) {
    case 1:
        captions = &kFontCaptions;
        break;
    case 2:
        captions = &kImageCaptions;
        break;
    default:
        // Any other mode keeps the captions already on the labels, and captions is never null past
        // the switch.
        return;
    }
    ui->Label1->setText(QString::fromUtf16(captions->first));
    ui->Label2->setText(QString::fromUtf16(captions->second));
    ui->Label3->setText(QString::fromUtf16(captions->third));
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3}) {
        label->adjustSize();
    }
}

void TForm2::Button1Click()
{
    // ContentMode is read now, not when the dialog opened: the font and
    // image buttons may have changed it while the dialog stood open.
    switch (Form1->ContentMode()) {
    case 1:
        Form1->InsertTextToMemo(markup::BuildFontTag(Edit1.text(), Edit2.text(), Edit3.text()));
        break;
    case 2:
        Form1->InsertTextToMemo(markup::BuildImageTag(Edit1.text(), Edit2.text(), Edit3.text()));
        break;
    default:
        break;
    }
    hide();
}
