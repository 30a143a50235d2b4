// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vexil {

struct GameState;

// The settings file Vexil.ini beside the program: 16 lines ended by CR LF, in Windows-1251
// whatever the host's locale. Odd lines are fixed comments, even lines carry the values.
//
//   2  flags: "и"/"л" sound, music, own font, font question; mode digit 1-5; "R" or "#"; "L" or "#"
//   4  server path (enciphered)     6  passport nick      8  passport country "C-NNN"
//   10 passport city                12 passport sex       14 last player name
//   16 statistics path (enciphered)
inline constexpr int SettingsLineCount = 16;
inline constexpr const char *SettingsComments[SettingsLineCount / 2] = {
    "<# Sound, Music, Font, Show Font Window, Window Size, Stat1, Stat2>",
    "<# Server: Path>",
    "<# Server: Nick>",
    "<# Server: Country>",
    "<# Server: City>",
    "<# Server: Sex>",
    "<# Name of Player>",
    "<# Server: Stat>",
};

inline constexpr int FlagLineLength = 7;
inline constexpr char FlagOn = '\xE8';  // "и" in Windows-1251
inline constexpr char FlagOff = '\xEB'; // "л" in Windows-1251
inline constexpr char StartCountedMark = 'R';
inline constexpr char LikeGivenMark = 'L';
inline constexpr char NoMark = '#';

inline constexpr int PassportNickLength = 12;
inline constexpr int PassportCountryLength = 5;
inline constexpr int PassportCityLength = 15;

// The faces the interface draws its texts with. The own face is the game's font file
// (resources/fonts/OLDCYRBOLD.ttf); the standard one is what the player picks when the own
// font shows squares.
inline constexpr const char *OwnFontFamily = "Old Standard TT";
inline constexpr const char *StandardFontFamily = "Times New Roman";
inline constexpr const char *ListFontFamily = "FixedSys";

QString SettingsFilePath(const QString &folder);

// Every setting back to the value in force when the file is missing or incomplete.
void ResetSettings(GameState &state);

// How far a load got. The steps run in file order and the first failing one ends the load.
enum class SettingsStep {
    NoFile,         // the file could not be opened (twice)
    ShortFile,      // fewer than 16 lines
    FlagLine,       // the flag line has fewer than 7 characters
    ServerPath,     // line 4 is empty
    Nick,           // line 6 is empty
    Country,        // line 8 is not 5 characters long
    City,           // line 10 is empty
    Sex,            // line 12 is empty
    StatPath,       // line 16 is empty
    Complete,       // every value was taken
};

// Runs after line 16 was taken: the rest of the server configuration's start-up load (the
// information page may replace the server and statistics paths). It is given the state with
// every value of the file applied.
using ServerConfigStep = std::function<void(GameState &state)>;

// The values of a settings file's bytes put into the state, over the defaults. No file access,
// no server configuration: what LoadSettings does once it has the bytes.
SettingsStep ParseSettings(const QByteArray &content, GameState &state);

// Start-up: the defaults, then what the file in `folder` holds. A missing, unreadable or short
// file leaves the defaults silently. `completeServerConfig`, when given, runs only when the load
// got through line 16.
SettingsStep LoadSettings(const QString &folder, GameState &state, const ServerConfigStep &completeServerConfig = {});

// The file's 16 lines, CR LF ended, from the current settings.
QByteArray ComposeSettings(const GameState &state);

// Writes the file in `folder` through a new file renamed over the old one. A file the user may
// not write (no write permission, or the read-only attribute: no write bit at all) is never
// touched. False when nothing was written: the caller tells the player "Cann`t save options!".
bool SaveSettings(const QString &folder, const GameState &state);

// GameFont and ListFont from NoOwnFont.
void ApplyFontNames(GameState &state);

// The window modes the options' size list offers on a screen of the given size, in list order:
// always the small window and the full screen, then the fixed sizes that the screen can hold.
// Each offered mode sits at list index mode - 1.
QList<int> OfferedWindowModes(int screenW, int screenH);

} // namespace vexil
