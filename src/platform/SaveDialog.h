// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// The save dialog: the desktop's own where there is one, else Qt's widget
// dialog. One filter, resizable, no read-only box, and it proposes the name
// last accepted in this run. It is told not to ask about an existing file,
// and Qt's own dialog never does; a desktop's dialog may ask all the same
// (the XDG portal has no way to pass the wish on), before the caller's own
// question.
class SaveDialog
{
public:
    SaveDialog(QWidget *parent, QString filter);

    // Modal. True when the user accepted a name, which fileName() then holds.
    bool execute();
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Replaces the dialog for tests: given the proposed name, returns the
    // chosen path or nullopt for cancel. An empty stand-in shows the dialog.
    using StandIn = std::function<std::optional<QString>(const QString &proposed)>;
    static void SetStandIn(StandIn standIn);

private:
    QWidget *m_parent;
    QString m_filter;
    QString m_fileName;
};

} // namespace platform
