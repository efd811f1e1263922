// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "WindowsFixture.h"

#include "Application.h"

Windows::ProgramTitle::ProgramTitle()
{
    platform::Application::SetTitle(QStringLiteral("Leafsmith"));
}
