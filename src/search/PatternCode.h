// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "SearchPattern.h"

#include <string>

namespace search {

// PCRE2's compiled pattern, kept out of the public header so that only the
// search's own files see the library.
struct SearchPattern::Code
{
    explicit Code(pcre2_code *compiled)
        : code(compiled)
    {}
    Code(const Code &) = delete;
    Code &operator=(const Code &) = delete;
    ~Code() { pcre2_code_free(code); }

    pcre2_code *code = nullptr;
    // The JIT compiler may be missing on some machine; the interpreter then
    // matches, slower but alike.
    bool jit = false;
};

// PCRE2's message for an error code, in ASCII.
std::string ErrorText(int error);

} // namespace search
