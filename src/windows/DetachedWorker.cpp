// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "DetachedWorker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace windows {

namespace {

struct Workers
{
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    // The application that waits for them as it goes: a test program may
    // make one after another.
    const QCoreApplication *waitingApplication = nullptr;
};

// Never destroyed: a worker that ends while the program's statics go still
// counts itself out here.
Workers &TheWorkers()
{
    static Workers *const workers = new Workers;
    return *workers;
}

void WaitAtTheApplicationsEnd(Workers &workers)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (application != nullptr && workers.waitingApplication != application) {
        workers.waitingApplication = application;
        qAddPostRoutine(&WaitForDetachedWorkers);
    }
}

} // namespace

void RunDetached(std::function<void()> work)
{
    Workers &workers = TheWorkers();
    {
        std::lock_guard lock(workers.mutex);
        WaitAtTheApplicationsEnd(workers);
        ++workers.running;
    }
    try {
        std::thread([&workers, work = std::move(work)]() mutable {
            work();
            // Whatever the work held goes before the count says it ended.
            work = nullptr;
            std::lock_guard lock(workers.mutex);
            --workers.running;
            workers.ended.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(workers.mutex);
        --workers.running;
        throw;
    }
}

void TellDone(QObject *receiver)
{
    QMetaObject::invokeMethod(receiver, "workerDone", Qt::QueuedConnection);
}

void WaitForDetachedWorkers()
{
    Workers &workers = TheWorkers();
    std::unique_lock lock(workers.mutex);
    workers.ended.wait(lock, [&workers] { return workers.running == 0; });
}

} // namespace windows
