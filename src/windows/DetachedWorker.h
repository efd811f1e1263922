// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QObject;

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
// `work` hands its result back to an object that may be gone by then: it
// leaves the result where the object finds it under a lock the two share,
// and while holding that lock, and only while the object is there, tells it
// with TellDone. Nothing else of the window may be touched from it, and
// nothing may escape it. Throws std::system_error when no thread can be
// started.
void RunDetached(std::function<void()> work);

// Tells `receiver`, from a worker, that its result is ready, by a queued call
// of its slot workerDone(); the call carries nothing, and goes with the
// receiver if that goes first. (A call carrying the result, or a functor,
// would be freed by whichever thread lets go of it last, after the other has
// read it; Qt's own counting that orders the two is out of
// ThreadSanitizer's sight, which takes it for a race.)
void TellDone(QObject *receiver);

// Waits until every worker started so far has ended. For the application's
// end, and for tests that must know that nothing runs any more.
void WaitForDetachedWorkers();

} // namespace windows
