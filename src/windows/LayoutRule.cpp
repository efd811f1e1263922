// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "LayoutRule.h"

#include <cstdlib>

namespace windows {

int HalveRoundingToEven(int a)
{
    const int quotient = a / 2; // truncates towards zero
    if (a % 2 == 0) {
        return quotient;
    }
    // a is odd, so a / 2 lies exactly halfway between two integers: of those
    // (quotient and the one next to it away from zero) take the even one.
    const int other = a > 0 ? quotient + 1 : quotient - 1;
    return quotient % 2 == 0 ? quotient : other;
}

MainLayout ComputeMainLayout(const MainLayoutInput &input)
{
    MainLayout layout{};
    const int band = input.clientHeight - kBottomMargin;
    layout.outputMemoWidth = std::abs(input.clientWidth - input.outputMemoLeft);
    layout.outputMemoHeight = std::abs(band - input.outputMemoTop);
    layout.sourceMemoHeight = std::abs(band - input.sourceMemoTop);
    layout.generateButtonHeight =
        band > input.generateButtonHeight ? band : input.generateButtonHeight;
    // band / 2 - height / 2 == (band - height) / 2, exactly, before rounding.
    layout.generateButtonTop = HalveRoundingToEven(band - layout.generateButtonHeight);
    return layout;
}

} // namespace windows
