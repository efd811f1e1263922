// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace windows {

namespace {

// Picks one font family at run time and builds both fonts from it, so the heading differs from
// window text only in size and weight; the lookup needs a QGuiApplication to exist first.
constexpr int kWindowPointSize = 8;
constexpr int kHeadingPointSize = 18;

QString WindowFontFamily()
{
    const QString designFamily = QStringLiteral("MS Sans Serif");
    // The match ignores case, so a desktop that lists "MS SANS SERIF" counts too.
    if (QFontDatabase::families().contains(designFamily, Qt::CaseInsensitive)) {
        return designFamily;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QFont WindowFont()
{
    QFont font(WindowFontFamily());
    font.setPointSize(kWindowPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont HeadingFont()
{
    QFont font = WindowFont();
    font.setPointSize(kHeadingPointSize);
    font.setBold(true);
    return font;
}

} // namespace windows
