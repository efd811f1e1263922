// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SlicePacer.h"

#include <algorithm>

namespace windows {

void SlicePacer::measured(std::size_t bytes, std::int64_t nanoseconds)
{
    // A slice cut short by the end of the run, or one the clock could not
    // tell apart from nothing, says nothing of the next.
    if (bytes == 0 || nanoseconds <= 0)
        return;
    const double nanosecondsPerByte = double(nanoseconds) / double(bytes);
    const auto fitting = std::size_t(double(kTargetNanoseconds) / nanosecondsPerByte);
    // A slice grows at most fourfold, so one cheap pass is no licence for a
    // long one.
    m_sliceBytes = std::clamp(fitting, kFewestSliceBytes, 4 * m_sliceBytes);
}

void SlicePacer::restart()
{
    m_sliceBytes = kFirstSliceBytes;
}

} // namespace windows
