// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SlicePacer.h"

#include <algorithm>

namespace windows {

void SlicePacer::measured(std::size_t bytes, std::int64_t nanoseconds, std::int64_t elsewhere)
{
    // A slice cut short by the end of the run, or one the clock could not
    // tell apart from nothing, says nothing of the next.
    if (bytes == 0 || nanoseconds <= 0)
        return;
    const std::int64_t budget = std::clamp(kPassNanoseconds - std::max<std::int64_t>(elsewhere, 0),
                                           kShortestSliceNanoseconds, kPassNanoseconds);
    const double nanosecondsPerByte = double(nanoseconds) / double(bytes);
    const auto fitting = std::size_t(double(budget) / nanosecondsPerByte);
    // A slice grows at most fourfold, so one cheap pass is no licence for a
    // long one.
    m_sliceBytes = std::clamp(fitting, kFewestSliceBytes, 4 * m_sliceBytes);
}

void SlicePacer::restart()
{
    m_sliceBytes = kFirstSliceBytes;
}

} // namespace windows
