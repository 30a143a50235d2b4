// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "online/ClubRecords.h"

namespace vexil {

class HttpClient;
struct GameState;
struct ServerConfig;

// What the game knows of the club member and the club, read when the account dialog opens, at
// the sign-in and by the tabs' refresh buttons. It outlives the dialog (the main window holds it).
struct TAccountData {
    TZuMUser User;                // the current member; `User.Info` is the own profile
    TZuMTop10Table ClubTop;       // entry 0 is the best-rated member: the chairman
    bool ClubTopRead = false;
    TZuMGame Game;                // this game's record of the member; `Game.Place` from PostRating
    bool GameRecordRead = false;
    qint32 MemberCount = 0;
    bool MemberCountRead = false;
    QImage OwnPhoto;
    bool OwnPhotoLoaded = false;
    TInfo14 ChairmanInfo;
    QImage ChairmanPhoto;
    bool ChairmanPhotoLoaded = false;
};

// Everything a page of the account dialog works with.
struct TAccountEnv {
    GameState &State;
    HttpClient &Http;
    const ServerConfig &Config; // Config.AccountAddress(): the account script, deciphered per request
    TAccountData &Data;
};

} // namespace vexil
