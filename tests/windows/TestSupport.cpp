// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TestSupport.h"

#include "Cp1251.h"
#include "SaveDialog.h"
#include "SpeedButton.h"
#include "UPagecraft.h"

#include <QTest>

// Lets tests run without modal dialogs and wait for Generate. BoxRecorder and SaveDialogStandIn
// install hooks that capture this and clear them when destroyed, so each must outlive the program
// code that may call it.
BoxRecorder::BoxRecorder()
{
    platform::Application::SetBoxHook([this](const platform::Application::BoxRequest &request) {
        m_boxes.push_back({request.kind, request.caption, request.text});
        // Boxes of other kinds get false, whatever the preset answer.
        return request.kind == platform::Application::BoxKind::Question && m_answerYes;
    });
}

BoxRecorder::~BoxRecorder()
{
    platform::Application::SetBoxHook({});
}

SaveDialogStandIn::SaveDialogStandIn()
{
    platform::SaveDialog::SetStandIn([this](const QString &proposed) {
        // Recorded before answering, so names offered to a cancelled dialog count too.
        m_proposed.push_back(proposed);
        return m_answer;
    });
}

SaveDialogStandIn::~SaveDialogStandIn()
{
    platform::SaveDialog::SetStandIn({});
}

std::string Cp1251(const char *utf8)
{
    return platform::EncodeCp1251(QString::fromUtf8(utf8));
}

namespace {

constexpr int kLongestRunMs = 300'000;

} // namespace

void ClickGenerate(TForm1 &window)
{
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton1"), Qt::LeftButton);
    WaitForGenerate(window);
}

void WaitForGenerate(TForm1 &window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.Generating(), kLongestRunMs);
}

void WaitUntilPartway(TForm1 &window)
{
    QVERIFY(window.Generating());
    // A run that ends early also stops the wait, so the check below reports it at once instead of
    // after the full timeout.
    QTRY_VERIFY_WITH_TIMEOUT(window.ProgressBar1.position() > 0 || !window.Generating(),
                             kLongestRunMs);
    QVERIFY2(window.Generating(), "the run ended before the test could act during it");
}
