// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The fault tests share one application object for the window's Save. The
// mount namespace is made private first, while the process has one thread.

#include "SmallDisk.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QString reason;
    if (!SmallDisk::MakeMountsPrivate(&reason)) {
        std::printf("Mounts stay shared (%s); a small disk, if any, is unmounted after use.\n",
                    qPrintable(reason));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
