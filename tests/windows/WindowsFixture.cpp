#include "WindowsFixture.h"

#include "Application.h"

Windows::ProgramTitle::ProgramTitle()
{
    platform::Application::SetTitle(QStringLiteral("Leafsmith"));
}
