// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

// How the main window fits its memos and the Generate button to the size of
// its client area. Pure arithmetic, so every size can be checked on its own.
namespace windows {

// The fixed band under both memos and the Generate button's centring band:
// the 17 px progress bar plus 3 px of air.
inline constexpr int kBottomMargin = 20;

struct MainLayoutInput
{
    int clientWidth;
    int clientHeight;
    int outputMemoLeft;
    int outputMemoTop;
    int sourceMemoTop;
    int generateButtonHeight; // before this resize
};

struct MainLayout
{
    int outputMemoWidth;
    int outputMemoHeight;
    int sourceMemoHeight;
    int generateButtonHeight;
    int generateButtonTop;
};

// Sizes are absolute values, not clamped at zero: a window narrower than the
// output memo's left edge makes that memo wider again. The Generate button
// grows with the window and never shrinks, and stays centred on the band
// above the bottom margin, halves rounding to the even neighbour.
MainLayout ComputeMainLayout(const MainLayoutInput &input);

// a / 2 rounded to the nearest integer, a tie going to the even neighbour.
int HalveRoundingToEven(int a);

} // namespace windows
