// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookModel.h"

#include <functional>
#include <memory>

namespace windows {

// The book's text for a worker: called on the worker, so that the text is
// made (the memo's bytes decoded a stretch at a time as they are read) and
// let go there, never on the window's thread.
using BookTextSource = std::function<std::unique_ptr<bookexport::BookText>()>;

} // namespace windows
