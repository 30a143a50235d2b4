// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Fonts.h"

#include <QFontMetrics>
#include <QHash>

#include <mutex>

namespace vexil {

QFont CellHeightFont(const QString &family, int cellHeight, bool bold, bool fixedPitch)
{
    QFont font(family);
    font.setBold(bold);
    font.setFixedPitch(fixedPitch);
    if (fixedPitch)
        font.setStyleHint(QFont::TypeWriter);
    if (cellHeight <= 0)
        return font;
    // The ratio of cell to em depends on the face; work it out once per face. The intro's card
    // is drawn on a thread of its own at the start, hence the lock.
    static QHash<QString, double> ratios;
    static std::mutex ratiosMutex;
    const QString key = family + (bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    double ratio = 0;
    {
        const std::lock_guard lock(ratiosMutex);
        const auto found = ratios.constFind(key);
        if (found != ratios.constEnd())
            ratio = *found;
    }
    if (ratio == 0) {
        QFont probe = font;
        probe.setPixelSize(100);
        const int height = QFontMetrics(probe).height();
        ratio = height > 0 ? height / 100.0 : 1.0;
        const std::lock_guard lock(ratiosMutex);
        ratios.insert(key, ratio);
    }
    font.setPixelSize(qMax(1, qRound(cellHeight / ratio)));
    return font;
}

} // namespace vexil
