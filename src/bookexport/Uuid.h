// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace bookexport {

// A new random UUID (version 4) in its lower-case text form, for the id that
// tells one export of a book from another.
std::string NewUuid();

} // namespace bookexport
