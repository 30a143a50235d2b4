// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "core/BuiltInClub.h"
#include "core/ClubTables.h"
#include "core/Scaling.h"

namespace vexil {

// Game constants.
inline constexpr const char *PlayersFileName = "Vexil.clb";
inline constexpr const char *SettingsFileName = "Vexil.ini";
inline constexpr int KonCount = 100;         // puzzles in a full cycle
inline constexpr int WorldTopMinScore = 90;  // least final score offered to the world Top Ten
inline constexpr const char *ProductName[2] = {"Vexil", "Вексилы"};
inline constexpr const char *ProductNameUpper[2] = {"VEXIL", "ВЕКСИЛЫ"};
inline constexpr const char *VersionText = "V 4.2";
inline constexpr const char *InfoKeyMobileStore = "Google_Play_Link_Vexil";
inline constexpr const char *InfoKeyApk = "DownLoad_Link_Vexil";
inline constexpr const char *InfoKeyNews = "NewsVexil4.1";
inline constexpr int PlayerNameLength = 20;

// Club states.
inline constexpr int ClubLocal = 1;
inline constexpr int ClubSignedIn = 2;
inline constexpr int ClubRatedGame = 3;

// Slots beyond the five local ones.
inline constexpr int NewPlayerSlot = 6;
inline constexpr int ClubMemberSlot = 7;
inline constexpr int ClubMemberSlotButton = 5; // the menu line that is the club member's while signed in

// The entry of an English/Russian pair for a language (0 English, else Russian).
inline QString PickText(const char *const pair[2], int langIndex)
{
    return QString::fromUtf8(pair[langIndex == 0 ? 0 : 1]);
}

// Everything the screens and dialogs share. The program owns one; tests make their own.
struct GameState : WindowGeometry {
    int ClubState = ClubLocal;
    bool UserFileSaved = false; // the club user file holds this member's nick and password
    int LangIndex = 0; // 0 English, 1 Russian; Russian from the first paint on
    int ChosenSlot = 0;
    bool PasswordAccepted = false;
    QByteArray PlayerName = QByteArray(PlayerNameLength, ' ');
    int KonNo = 0;
    qint32 StartScore = 0;
    qint32 Score = 0;
    bool KonClosed = false;
    QString AnswerLine;
    QByteArray CurAnswer;
    QByteArray CurPicture;
    bool GameCompleted = false;
    QByteArray PlayerPasswordCode;  // the code the next stored record carries
    bool PlayersFileReadOnly = false;
    QString LastPlayerName = QStringLiteral("Инкогнито"); // last text of the password dialog's name box
    qint32 WorldTopScore = 0;
    int WorldTopPlace = 0;
    int WorldTopTab = 1; // the table the world Top Ten shows: 1 this game, 2 mobile, 3 club
    qint32 TransferAmount = 0; // the ZuMs transfer last entered on the account dialog, kept for the run
    QString TransferNick;

    bool IntroActive = false;
    bool MenuActive = false;
    bool GameActive = false;
    bool FirstPaintPending = true;
    bool ShuttingDown = false;

    QString ExeDir; // the folder of the players file; always ends in a separator
    QString SettingsDir; // the folder of the settings file, often ExeDir; always ends in a separator
    QString ClubUserFile; // where the club user file is
    QString GameFont = QStringLiteral("Old Standard TT");
    QString ListFont = QStringLiteral("FixedSys");

    qint32 ResultScore = 0;
    int ResultPlace = 0;
    qint32 ClubBonus = 0;
    double ResultRating = -1; // a finished rated cycle's new club rating, for its end scroll
    bool RatedStartSaved = false;
    bool RatedGameRunning = false;
    bool RatedProgressKept = false; // the last rated save could not reach the club: kept here
    bool AccountFromClubButton = false;
    QString DistributionCode;
    QString MobileStoreLink;
    QString ApkLink;

    // Settings, with their defaults until the settings file is read.
    bool SoundOn = true;
    bool MusicOn = true;
    bool NoOwnFont = false;
    bool DontAskFont = false;
    int WindowSizeMode = 1;
    // A first start (no settings file yet) is a unique start still to report, and the player
    // has not yet said whether they like the game.
    bool StartCounted = false;
    bool LikeGiven = false;
    // The club values of the settings file. The plain paths are derived only by the load, so a
    // missing or short settings file leaves them empty for the run.
    // The club's records and statistics scripts as the settings file keeps them (enciphered); the
    // run's own addresses are the club configuration's (TForm1::Config).
    QByteArray ServerPathCode = BuiltInServerPathCode;
    QByteArray StatPathCode = BuiltInStatPathCode;
    QByteArray PassportNick = "Incognito";
    QByteArray PassportCountry = "1-001";
    QByteArray PassportCity = "Moscow";
    char PassportSex = 'M';

    // The entry of an English/Russian pair for the current language.
    QString Pick(const char *const pair[2]) const { return PickText(pair, LangIndex); }
};

} // namespace vexil
