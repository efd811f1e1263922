// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace bookexport {

// Base64 (RFC 4648, with padding) in lines of 76 characters, as FictionBook
// readers expect pictures.
std::string Base64Lines(std::string_view bytes);

} // namespace bookexport
