// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

namespace windows {

// Runs `work` on a thread of its own that the window never joins.
//
// Joining is the trouble: a thread that has handed its result over still
// tidies its heap as it ends, and after a long book that took the window
// 40 to 90 ms of waiting in a finder's or an export's destructor. So each
// worker ends alone; the application waits for the ones still running only
// as it goes (from QCoreApplication's destructor), before the program's
// statics that the workers use are destroyed.
//
// `work` must hand its result back through a queued call to an object that
// may be gone by then, and so must make sure of that object under a lock of
// its own; nothing else of the window may be touched from it, and nothing
// may escape it. Throws std::system_error when no thread can be started.
void RunDetached(std::function<void()> work);

// Waits until every worker started so far has ended. For the application's
// end, and for tests that must know that nothing runs any more.
void WaitForDetachedWorkers();

} // namespace windows
