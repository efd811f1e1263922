// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TestSupport.h"

#include "Cp1251.h"
#include "SaveDialog.h"

BoxRecorder::BoxRecorder()
{
    platform::Application::SetBoxHook([this](const platform::Application::BoxRequest &request) {
        m_boxes.push_back({request.kind, request.caption, request.text});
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
