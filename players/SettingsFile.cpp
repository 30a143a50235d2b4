// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/SettingsFile.h"

#include "core/AnsiText.h"
#include "core/Countries.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/SafeFile.h"
#include "core/Scaling.h"
#include "online/ServerConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexil {

namespace {

// Far more than 16 honest lines ever need; a huge file is not read whole for them.
constexpr qint64 MaxSettingsBytes = 1 << 20;

constexpr int OpenTries = 2;

// The smallest screen that holds each fixed size in the list; the full screen always fits.
struct SizeNeed {
    int mode, screenW, screenH;
};
constexpr SizeNeed SizeNeeds[] = {{5, 1520, 1020}, {4, 1290, 870}, {3, 990, 670}};

// Lines as a text-file reader sees them: ended by LF or CR LF; the last one may lack its end.
QList<QByteArray> SplitSettingsLines(const QByteArray &content, int wanted)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < content.size() && lines.size() < wanted) {
        qsizetype end = content.indexOf('\n', from);
        if (end < 0)
            end = content.size();
        QByteArray line = content.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        from = end + 1;
    }
    return lines;
}

// "C-NNN": a continent digit, a dash and a country number within that continent.
bool IsCountryCode(const QByteArray &code)
{
    return code.size() == PassportCountryLength && code[1] == '-' && ParseCountryCode(code).has_value();
}

bool IsPassportText(const QByteArray &value, PassportField field)
{
    return CheckPassportText(FromAnsi(value), field) != PassportTextUnusable;
}

void ApplyFlags(const QByteArray &flags, GameState &s)
{
    // At positions 1-4 only "л" changes anything: every default there is "и".
    if (flags[0] == FlagOff)
        s.SoundOn = false;
    if (flags[1] == FlagOff)
        s.MusicOn = false;
    if (flags[2] == FlagOff)
        s.NoOwnFont = true;
    if (flags[3] == FlagOff)
        s.DontAskFont = true;
    if (flags[4] >= '1' && flags[4] <= '0' + WindowModeCount)
        s.WindowSizeMode = flags[4] - '0';
    s.StartCounted = flags[5] == StartCountedMark;
    s.LikeGiven = flags[6] == LikeGivenMark;
}

// The settings file's own "read-only": what the user may not write, and for anyone (root
// included) a file that carries no write permission at all.
bool MayReplace(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // The mode bits alone: the "user" bits tell what this process may do, and root may do all.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isFile() && info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

QString SettingsFilePath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
}

void ResetSettings(GameState &s)
{
    const GameState defaults;
    s.SoundOn = defaults.SoundOn;
    s.MusicOn = defaults.MusicOn;
    s.NoOwnFont = defaults.NoOwnFont;
    s.DontAskFont = defaults.DontAskFont;
    s.WindowSizeMode = defaults.WindowSizeMode;
    s.StartCounted = defaults.StartCounted;
    s.LikeGiven = defaults.LikeGiven;
    s.ServerPathCode = defaults.ServerPathCode;
    s.StatPathCode = defaults.StatPathCode;
    s.PassportNick = defaults.PassportNick;
    s.PassportCountry = defaults.PassportCountry;
    s.PassportCity = defaults.PassportCity;
    s.PassportSex = defaults.PassportSex;
    s.LastPlayerName = defaults.LastPlayerName;
}

SettingsStep ParseSettings(const QByteArray &content, GameState &s)
{
    const QList<QByteArray> lines = SplitSettingsLines(content, SettingsLineCount);
    if (lines.size() < SettingsLineCount)
        return SettingsStep::ShortFile;
    const auto line = [&lines](int number) -> const QByteArray & { return lines[number - 1]; };

    if (line(2).size() < FlagLineLength)
        return SettingsStep::FlagLine;
    ApplyFlags(line(2), s);

    // From here on each value is taken only while every one before it was there; the first
    // missing one ends the load and keeps what was taken so far.
    if (line(4).isEmpty())
        return SettingsStep::ServerPath;
    s.ServerPathCode = line(4);

    if (line(6).isEmpty())
        return SettingsStep::Nick;
    // A nick or city the passport rule refuses (bytes of another file, a space) would be posted
    // to the club as it is: it keeps the default, as an unknown country does, and the load goes on.
    if (const QByteArray nick = line(6).left(PassportNickLength); IsPassportText(nick, PassportField::Nick))
        s.PassportNick = nick;

    // A code of the right length but no real country keeps the default and the load goes on.
    if (line(8).size() != PassportCountryLength)
        return SettingsStep::Country;
    if (IsCountryCode(line(8)))
        s.PassportCountry = line(8);

    if (line(10).isEmpty())
        return SettingsStep::City;
    if (const QByteArray city = line(10).left(PassportCityLength); IsPassportText(city, PassportField::City))
        s.PassportCity = city;

    if (line(12).isEmpty())
        return SettingsStep::Sex;
    const char sex = line(12)[0];
    s.PassportSex = sex == 'M' || sex == 'W' ? sex : 'M';
    s.LastPlayerName = FromAnsi(line(14)); // even when empty

    if (line(16).isEmpty())
        return SettingsStep::StatPath;
    s.StatPathCode = line(16);
    return SettingsStep::Complete;
}

SettingsStep LoadSettings(const QString &folder, GameState &state, const ServerConfigStep &completeServerConfig)
{
    ResetSettings(state);
    QFile file(SettingsFilePath(folder));
    bool opened = false;
    for (int attempt = 0; attempt < OpenTries && !opened; ++attempt)
        opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        return SettingsStep::NoFile;
    const QByteArray content = file.read(MaxSettingsBytes);
    file.close();
    const SettingsStep reached = ParseSettings(content, state);
    if (reached == SettingsStep::Complete && completeServerConfig)
        completeServerConfig(state);
    return reached;
}

QByteArray ComposeSettings(const GameState &s)
{
    QByteArray flags("\xEB\xEB\xEB\xEB" "1##"); // "лллл1##"
    if (s.SoundOn)
        flags[0] = FlagOn;
    if (s.MusicOn)
        flags[1] = FlagOn;
    if (!s.NoOwnFont)
        flags[2] = FlagOn;
    if (!s.DontAskFont)
        flags[3] = FlagOn;
    if (s.WindowSizeMode >= 1 && s.WindowSizeMode <= WindowModeCount)
        flags[4] = static_cast<char>('0' + s.WindowSizeMode);
    if (s.StartCounted)
        flags[5] = StartCountedMark;
    if (s.LikeGiven)
        flags[6] = LikeGivenMark;

    const QByteArray values[SettingsLineCount / 2] = {
        flags,           s.ServerPathCode, s.PassportNick, s.PassportCountry,
        s.PassportCity,  QByteArray(1, s.PassportSex), ToAnsi(s.LastPlayerName), s.StatPathCode,
    };
    QByteArray content;
    for (int i = 0; i < SettingsLineCount / 2; ++i) {
        content += SettingsComments[i];
        content += "\r\n";
        // A value is one line: a line end inside it would shift every line after it.
        QByteArray value = values[i];
        value.replace('\r', ' ').replace('\n', ' ');
        content += value;
        content += "\r\n";
    }
    return content;
}

bool SaveSettings(const QString &folder, const GameState &state)
{
    const QString path = SettingsFilePath(folder);
    if (!MayReplace(path))
        return false;
    const QByteArray content = ComposeSettings(state);
    // Mostly nothing has changed since the last save (the close after a start, say): a file
    // that already holds these bytes is left alone rather than written and flushed anew.
    QFile current(path);
    if (current.size() == content.size() && current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    return ReplaceFileContent(path, content);
}

void ApplyFontNames(GameState &state)
{
    state.GameFont = QString::fromLatin1(state.NoOwnFont ? StandardFontFamily : OwnFontFamily);
    state.ListFont = QString::fromLatin1(ListFontFamily);
}

QList<int> OfferedWindowModes(int screenW, int screenH)
{
    int last = WindowModeCount;
    // Taken off from the end of the list, so every remaining mode keeps its index.
    for (const SizeNeed &need : SizeNeeds) {
        if (need.mode == last && (screenW < need.screenW || screenH < need.screenH))
            --last;
    }
    QList<int> modes;
    for (int mode = 1; mode <= last; ++mode)
        modes.append(mode);
    return modes;
}

} // namespace vexil
