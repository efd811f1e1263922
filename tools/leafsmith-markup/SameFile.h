// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>

namespace cli {

// Throws CommandError when `output` is the file `input` names, by device and
// inode as cp tells them (another name, a link), so that the book is never
// written over itself. Nothing to check without either, or when the output
// does not exist yet.
void RefuseOutputOverInput(const std::optional<std::string> &input,
                           const std::optional<std::string> &output);

} // namespace cli
