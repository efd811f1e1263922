// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBytes.h"

#include <QObject>

#include <cstddef>
#include <memory>
#include <string_view>

namespace windows {

// A copy of the memo's bytes that costs the window only the copying. Fresh
// memory costs more than the copy itself: the system clears every page of
// it when it is first touched, over 60 ms for a book of 32 MiB. So the room
// is made and touched on a worker first, and the window copies into it once
// ready() says it is there.
class BookCopy : public QObject
{
    Q_OBJECT

public:
    using Book = std::shared_ptr<const text::Bytes>;

    // Room for a book of `size` bytes.
    explicit BookCopy(std::size_t size, QObject *parent = nullptr);
    // A copy that goes before its room is ready leaves the room to the
    // worker, which lets it go.
    ~BookCopy() override;

    // Once only. Throws std::system_error when no worker can be started.
    void start();
    // The copy of `bytes`, in the room made for it; in new room when the
    // book has outgrown it meanwhile. Once only, after ready().
    Book fill(std::string_view bytes);

Q_SIGNALS:
    void ready();

private Q_SLOTS:
    // Called by the worker, through TellDone.
    void workerDone();

private:
    struct Errand;
    std::shared_ptr<Errand> m_errand;
    text::Bytes m_room;
};

} // namespace windows
