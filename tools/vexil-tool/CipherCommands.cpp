// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool encode|decode|pack|unpack: the game's text cipher from the command line.
#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"

#include <QStringList>
#include <QTextStream>

#include <map>

namespace {

// A key by its use ("path", "account", "puzzle") or as a number (decimal or 0x...).
bool ParseKey(const QString &text, quint16 &key)
{
    static const std::map<QString, quint16> named = {
        {QStringLiteral("path"), vexil::PathKey},
        {QStringLiteral("account"), vexil::AccountKey},
        {QStringLiteral("puzzle"), vexil::PuzzleDataKey},
    };
    if (const auto found = named.find(text.toLower()); found != named.end()) {
        key = found->second;
        return true;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 0);
    key = static_cast<quint16>(value);
    return ok && value <= 0xFFFF;
}

int Usage(const QString &command)
{
    QTextStream(stderr) << "Usage: vexil-tool " << command
                        << (command == QLatin1String("encode") || command == QLatin1String("decode")
                                ? " --key path|account|puzzle|NUMBER TEXT\n"
                                : " TEXT\n");
    return 2;
}

} // namespace

// Texts go in and come out as the terminal's Unicode; the cipher works on their Windows-1251 bytes.
int RunCipherCommand(const QString &command, const QStringList &args)
{
    QTextStream out(stdout);
    if (command == QLatin1String("pack") || command == QLatin1String("unpack")) {
        if (args.size() != 1)
            return Usage(command);
        if (command == QLatin1String("pack"))
            out << QString::fromLatin1(vexil::PackText(vexil::ToAnsi(args[0]))) << '\n';
        else
            out << vexil::FromAnsi(vexil::UnpackText(args[0].toLatin1())) << '\n';
        return 0;
    }

    quint16 key = 0;
    if (args.size() != 3 || args[0] != QLatin1String("--key"))
        return Usage(command);
    if (!ParseKey(args[1], key)) {
        QTextStream(stderr) << "vexil-tool: '" << args[1] << "' is no key: give path, account, puzzle or 0 ... 65535\n";
        return 2;
    }
    if (command == QLatin1String("encode"))
        out << QString::fromLatin1(vexil::EncodeText(vexil::ToAnsi(args[2]), key)) << '\n';
    else
        out << vexil::FromAnsi(vexil::DecodeText(args[2].toLatin1(), key)) << '\n';
    return 0;
}
