// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookCopy.h"

#include "DetachedWorker.h"

#include <cstring>
#include <mutex>
#include <new>

namespace windows {

struct BookCopy::Errand
{
    const std::size_t size;
    // Null once the copy has gone. It and the room are read and written
    // under the mutex.
    BookCopy *copy;
    std::mutex mutex;
    text::Bytes room;
};

BookCopy::BookCopy(std::size_t size, QObject *parent)
    : QObject(parent)
    , m_errand(std::make_shared<Errand>(size, this))
{}

BookCopy::~BookCopy()
{
    std::lock_guard lock(m_errand->mutex);
    m_errand->copy = nullptr;
}

void BookCopy::start()
{
    RunDetached([errand = m_errand] {
        text::Bytes room;
        try {
            // Made to its size, so that every page of it is touched here.
            room.resize(errand->size);
        } catch (const std::bad_alloc &) {
            // The window copies into room of its own, and meets the lack of
            // memory there.
            room = text::Bytes();
        }
        std::lock_guard lock(errand->mutex);
        if (errand->copy != nullptr) {
            errand->room = std::move(room);
            TellDone(errand->copy);
        }
    });
}

void BookCopy::workerDone()
{
    {
        std::lock_guard lock(m_errand->mutex);
        m_room = std::move(m_errand->room);
    }
    Q_EMIT ready();
}

BookCopy::Book BookCopy::fill(std::string_view bytes)
{
    if (m_room.capacity() < bytes.size()) {
        return std::make_shared<const text::Bytes>(bytes);
    }
    m_room.resize(bytes.size());
    std::memcpy(m_room.data(), bytes.data(), bytes.size());
    return std::make_shared<const text::Bytes>(std::move(m_room));
}

} // namespace windows
