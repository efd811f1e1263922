// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>

namespace cli {

// A failure that ends the command with exit status 1 and nothing written;
// what() is the message for standard error, UTF-8.
class CommandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The source is empty. Reported with the generator's own message alone, the
// words a writer knows from the window.
class NothingToProcess : public CommandError
{
public:
    using CommandError::CommandError;
};

} // namespace cli
