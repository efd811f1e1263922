// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SlicePacer.h"

#include <algorithm>

namespace windows {

void SlicePacer::measured(std::int64_t worked, std::int64_t takenIn)
{
    if (worked <= 0) {
        return;
    }
    // What taking in cost for each nanosecond of copying sets the next
    // slice: both together make the target. A slice at most doubles, so one
    // cheap pass is no licence for a long slice.
    const double takenInPerWork = double(takenIn) / double(worked);
    const auto slice = std::int64_t(double(kTargetNanoseconds) / (1.0 + takenInPerWork));
    m_sliceNanoseconds =
        std::clamp(slice, kShortestSlice, std::min(kLongestSlice, 2 * m_sliceNanoseconds));
}

void SlicePacer::restart()
{
    m_sliceNanoseconds = kShortestSlice;
}

} // namespace windows
