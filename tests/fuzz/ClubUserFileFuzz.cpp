// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the club user file's reader, the file the game signs in with at every
// start: it must never crash, and a sign-in it hands on is one line of nick and one of password.
#include "online/ClubUser.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ZuM.usr"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    const std::optional<TSavedSignIn> saved = ReadUserFile(path);
    if (!saved)
        return 0;
    for (const QByteArray *value : {&saved->Nick, &saved->PwC})
        if (value->contains('\n') || value->contains('\r') || value->size() > static_cast<qsizetype>(size))
            std::abort();
    const QByteArray password = DecipherSavedPassword(saved->PwC);
    if (password.contains(' ') || password.contains('#') || password.contains('$'))
        std::abort(); // these would break the sign-in's body
    return 0;
}
