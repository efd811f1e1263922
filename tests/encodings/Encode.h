// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

// The UTF-8 text in the encoding iconv calls `to`, made by the C library's
// own iconv so that the files the tests decode are not made by the code
// under test. Fails the test when iconv cannot.
std::string EncodeWithIconv(std::string_view utf8, const char *to);
