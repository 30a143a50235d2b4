// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool: the game's files and data without a window, for maintainers.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <map>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/HttpClient.h"

// Turns the first command-line word into a call of one handler and makes that handler's return
// value the process exit code. main looks the word up in the table from Commands() and passes on
// the words after it, so a handler sees just its own arguments. PrintHelp walks the same table, so
// one new entry there is both callable and listed. Usage errors caught here go to stderr and give
// exit code 2.
int RunPlayersCommand(const QStringList &args);
int RunSettingsCommand(const QStringList &args);
int RunCipherCommand(const QString &command, const QStringList &args);
int RunPuzzlesCommand(const QStringList &args);
int RunBuildPuzzlesCommand(const QStringList &args);
int RunWebCommand(const QStringList &args);

namespace {

// Prints an address in the enciphered form the information page and the settings file carry.
int PrintEnciphered(const QStringList &args, quint16 key)
{
    // The count is tested first because first() must not be called on an empty list.
    if (args.size() != 1 || !vexil::IsWebAddress(args.first())) {
        QTextStream(stderr) << "vexil-tool: give one http:// or https:// address\n";
        return 2;
    }
    QTextStream(stdout) << vexil::EncodeText(args.first().toUtf8(), key) << '\n';
    return 0;
}

// The table's key selects the command, while usage repeats that name for display, so renaming a
// command means changing both.
struct Command {
    const char *usage;
    const char *help;
    std::function<int(const QStringList &args)> run;
};

// Declared ahead of its body because PrintHelp iterates over the table.
const std::map<QString, Command> &Commands();

int PrintHelp(QTextStream &out)
{
    out << "Usage: vexil-tool COMMAND [ARGUMENTS]\n\n"
           "Checks and prepares the files of the game Vexil without opening a window.\n\n"
           "Commands:\n";
    // The map is sorted by key, so build-puzzles is listed first although encipher-path is written
    // first below. leftJustified pads but does not cut: the build-puzzles usage fills exactly 34
    // characters, and a longer one would push its help text out of the column.
    for (const auto &[name, command] : Commands())
        out << "  " << QString::fromLatin1(command.usage).leftJustified(34) << ' ' << command.help << '\n';
    // Added by hand because main handles --help itself and the table has no entry for it.
    out << "  " << QStringLiteral("--help").leftJustified(34) << " this text\n";
    return 0;
}

const std::map<QString, Command> &Commands()
{
    // Built on the first call and kept until exit. main compares find() from one call with end()
    // from another, which is valid only because both refer to this same map.
    static const std::map<QString, Command> commands = {
        {QStringLiteral("encipher-path"), {"encipher-path ADDRESS", "the form of a page, records or statistics address",
                                           [](const QStringList &args) { return PrintEnciphered(args, vexil::PathKey); }}},
        {QStringLiteral("encipher-account"), {"encipher-account ADDRESS", "the form of an account script address",
                                              [](const QStringList &args) { return PrintEnciphered(args, vexil::AccountKey); }}},
        {QStringLiteral("build-puzzles"), {"build-puzzles LIST PICTURES OUTPUT", "check the plain puzzle list and encipher it into DATA01",
                                           RunBuildPuzzlesCommand}},
        {QStringLiteral("decode"), {"decode --key K TEXT", "decipher TEXT (K: path, account, puzzle or a number)",
                                    [](const QStringList &args) { return RunCipherCommand(QStringLiteral("decode"), args); }}},
        {QStringLiteral("encode"), {"encode --key K TEXT", "encipher TEXT (K: path, account, puzzle or a number)",
                                    [](const QStringList &args) { return RunCipherCommand(QStringLiteral("encode"), args); }}},
        {QStringLiteral("pack"), {"pack TEXT", "pack TEXT into the cipher's 64 characters, without enciphering",
                                  [](const QStringList &args) { return RunCipherCommand(QStringLiteral("pack"), args); }}},
        {QStringLiteral("players"), {"players new|check FILE", "write a fresh players file / check one's seal (exit 0 valid)",
                                     RunPlayersCommand}},
        {QStringLiteral("settings"), {"settings new FOLDER [OPTIONS]", "write a settings file with the game's defaults and the options' choices",
                                      RunSettingsCommand}},
        {QStringLiteral("puzzles"), {"puzzles", "print the 100 puzzles in order: number, answer, picture", RunPuzzlesCommand}},
        {QStringLiteral("unpack"), {"unpack TEXT", "the bytes that packed TEXT holds",
                                    [](const QStringList &args) { return RunCipherCommand(QStringLiteral("unpack"), args); }}},
        {QStringLiteral("web"), {"web SOURCE OUTPUT", "the browser edition the club serves at /play/, from the game's own data",
                                 RunWebCommand}},
        {QStringLiteral("version"), {"version", "print the game's version", [](const QStringList &) {
             QTextStream(stdout) << "Vexil V 4.2\n";
             return 0;
         }}},
    };
    return commands;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before arguments() is read.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    // With no arguments the comma expression prints the help but still returns 2; an explicit
    // --help or -h returns 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return args.isEmpty() ? (PrintHelp(out), 2) : PrintHelp(out);
    const auto found = Commands().find(args.first());
    if (found == Commands().end()) {
        QTextStream(stderr) << "vexil-tool: unknown command '" << args.first() << "' (see vexil-tool --help)\n";
        return 2;
    }
    // For "encode --key 5 abc" the handler receives "--key", "5", "abc"; the lambda in the table
    // supplies the command name again.
    return found->second.run(args.mid(1));
}
