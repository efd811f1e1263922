// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Bytes.h"
#include "Widgets.h"

#include <QByteArray>

#include <string>

using testsupport::AllBytes;
using testsupport::DropOn;
using testsupport::ShowActive;
using testsupport::TypeText;
using testsupport::UseContextMenu;

// Bytes as QByteArray, so that a failed comparison prints them.
inline QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

inline std::string Std(const QByteArray &bytes)
{
    return bytes.toStdString();
}
