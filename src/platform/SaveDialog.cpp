// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SaveDialog.h"

#include "Application.h"

#include <QFileDialog>

namespace platform {

namespace {

SaveDialog::StandIn &standIn()
{
    static SaveDialog::StandIn value;
    return value;
}

// The dialog itself: the desktop's own where the platform theme or the XDG
// desktop portal offers one, Qt's widget dialog elsewhere (a bare X server,
// the tests). It adds no extension, and is told not to ask about an existing
// file; the caller decides what the chosen name becomes and asks its own
// question. The portal has no way to pass that on, so a desktop's dialog
// reached through it may ask first on its own.
std::optional<QString> askForName(QWidget *parent, const QString &filter, const QString &proposed)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setSizeGripEnabled(true);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // A desktop's own dialog may not show as a modal widget of ours.
    const Application::ModalScope modal;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace

SaveDialog::SaveDialog(QWidget *parent, QString filter)
    : m_parent(parent)
    , m_filter(std::move(filter))
{}

bool SaveDialog::execute()
{
    const std::optional<QString> chosen =
        standIn() ? standIn()(m_fileName) : askForName(m_parent, m_filter, m_fileName);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

void SaveDialog::SetStandIn(StandIn value)
{
    standIn() = std::move(value);
}

} // namespace platform
