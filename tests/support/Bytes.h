// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// Byte helpers the test suites share.
namespace testsupport {

// Every byte value once, in order.
std::string AllBytes();

// A book body of exactly `bytes` bytes: the line again and again, the last
// one cut where the size is reached.
std::string RepeatLine(std::string_view line, std::size_t bytes);

// The benchmarks' book body of `bytes` bytes: lines of about 70 bytes,
// Cyrillic included, CR LF between.
std::string BenchBookBody(std::size_t bytes);

// The whole file; "<unreadable: reason>" when it cannot be read, so that a
// comparison with the expected bytes fails and prints why.
QByteArray ReadFile(const QString &path);

// Writes the bytes as the whole file; false when that failed.
bool WriteFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
