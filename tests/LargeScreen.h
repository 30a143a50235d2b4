// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// Qt's offscreen platform with one 1920 x 1200 screen, so every window size of the game fits.
// Call before the QApplication is made; the folder must outlive it.
inline void UseLargeOffscreenScreen(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile config(path);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1200,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}
