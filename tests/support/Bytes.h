// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Byte helpers the test suites share.
namespace testsupport {

// Every byte value once, in order.
std::string AllBytes();

// The whole file; "<unreadable: reason>" when it cannot be read, so that a
// comparison with the expected bytes fails and prints why.
QByteArray ReadFile(const QString &path);

// Writes the bytes as the whole file; false when that failed.
bool WriteFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
