// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// Splits a fuzz input into `count` byte strings. Each but the last ends at a
// backslash followed by any other byte (a doubled backslash stands for one
// backslash); the last takes the rest, so every byte string can be expressed
// and the committed seeds stay readable.
inline std::vector<std::string> SplitFields(FuzzedDataProvider &data, std::size_t count)
{
    std::vector<std::string> fields;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        fields.push_back(data.ConsumeRandomLengthString());
    }
    fields.push_back(data.ConsumeRemainingBytesAsString());
    return fields;
}

} // namespace fuzzing
