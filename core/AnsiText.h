// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace vexil {

// The game's files and the club's wire speak single-byte Windows-1251 whatever the host's
// locale; the screen speaks Unicode. These two are the only crossing points.
QByteArray ToAnsi(const QString &text);      // characters outside the code page become "?"
QString FromAnsi(const QByteArray &bytes);

} // namespace vexil
