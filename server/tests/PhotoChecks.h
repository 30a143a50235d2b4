// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a member's published photo looks like from the outside, for the photo tests.

#include "online/PhotoFetch.h"
#include "server/tests/ClubProcess.h"

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace vexil::test {

// The colour in the middle of the member's photo as the club serves it; invalid when there is
// none, or it is not 200×250.
inline QColor PhotoColour(const ClubProcess &club, const char *nick)
{
    QImage photo;
    if (!FetchPhotoFrom(club.Url("/photos/") + QString::fromLatin1(nick) + QStringLiteral(".jpg"), photo))
        return QColor();
    return photo.size() == QSize(200, 250) ? photo.pixelColor(100, 125) : QColor();
}

// Equal as far as JPEG keeps a flat colour.
inline bool Near(QColor a, QColor b)
{
    return a.isValid() && std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16
        && std::abs(a.blue() - b.blue()) < 16;
}

} // namespace vexil::test
