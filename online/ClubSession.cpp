// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubSession.h"

#include "core/GameState.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/PhotoFetch.h"
#include "online/ServerConfig.h"

#include <QDate>

namespace vexil {

namespace {

// Carries a club member through registering, signing in and out and choosing a rated game, by
// posting requests and storing the answers in the account data and game state held by env_. The
// requests take the nick and password that stand in d.User at that moment, so a successful sign-in
// replaces the whole user record before the game record and profile are read. ReadChairman
// likewise builds on the club top already held in the same data. Failures show only as flags, -1
// counts or return values.
constexpr char NoDate[] = "00.00.0000";

} // namespace

ClubSession::ClubSession(const TAccountEnv &env, const QString &userFilePath)
    : env_(env)
    , userFilePath_(userFilePath)
{
}

QString ClubSession::Script() const
{
    return env_.Config.AccountAddress();
}

void ClubSession::ReadOnOpen()
{
    const GameState &s = env_.State;
    TAccountData &d = env_.Data;
    // The top is read first because ReadChairman, further down, takes the nick from its first row.
    d.ClubTopRead = ReadClubTop(env_.Http, Script(), d.ClubTop);
    // The comparison relies on ClubLocal ordering below the signed-in and rated-game states.
    if (s.ClubState > ClubLocal)
        ReadOwnGame();
    ReadMemberCount();
    if (s.ClubState > ClubLocal)
        ReadOwnProfile(true);
    ReadChairman();
    if (s.ClubState == ClubLocal) {
        // Nobody signed in: the fields a registration fills start from their defaults.
        d.User.City.clear();
        // Nick and Pw are not among the fields reset here, so a nick and password already filled
        // in stay ready for a sign-in.
        d.User.Country2 = "1-001";
        d.User.Country1 = "Russia";
        d.User.Sex = 'M';
        d.User.EMail.clear();
        d.User.DateR = NoDate;
    }
}

void ClubSession::ReadOwnGame()
{
    TAccountData &d = env_.Data;
    // ReadGameRecord keeps Best and KonL when the answer lacks them, so a fresh record stops
    // another member's values from lingering.
    d.Game = TZuMGame();
    d.GameRecordRead = ReadGameRecord(env_.Http, Script(), d.User.Nick, d.User.Pw, d.Game);
    // This must follow the read, since the rating posted is the one just received; Place becomes
    // -1 on failure.
    d.Game.Place = PostRating(env_.Http, Script(), d.Game.Rating);
}

void ClubSession::ReadOwnProfile(bool photo)
{
    TAccountData &d = env_.Data;
    // Without the photo, OwnPhotoLoaded keeps its value, so Register clears that flag itself.
    if (photo)
        d.OwnPhotoLoaded = FetchPhoto(env_.Config, d.User.Nick, d.OwnPhoto);
    d.User.Info = ReadProfile(env_.Http, Script(), d.User.Nick);
}

void ClubSession::ReadChairman()
{
    TAccountData &d = env_.Data;
    // Without a club top the nick is empty, yet both reads below still run and overwrite what an
    // earlier chairman left.
    const QByteArray chairman = d.ClubTopRead ? d.ClubTop[0].Nick : QByteArray();
    d.ChairmanInfo = ReadProfile(env_.Http, Script(), chairman);
    d.ChairmanPhotoLoaded = FetchPhoto(env_.Config, chairman, d.ChairmanPhoto);
}

void ClubSession::ReadMemberCount()
{
    TAccountData &d = env_.Data;
    // The qualified name selects the free request function; unqualified, the call would find this
    // member instead.
    d.MemberCount = vexil::ReadMemberCount(env_.Http, Script());
    d.MemberCountRead = d.MemberCount >= 0;
}

ClubSession::Registration ClubSession::Register()
{
    GameState &s = env_.State;
    TAccountData &d = env_.Data;
    // The Russian short date the club shows, whatever this machine's locale: "18.12.2026".
    d.User.DateR = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
    d.User.R01 = d.User.R02 = d.User.R03 = "xxx";
    d.User.R04 = d.User.R05 = d.User.R06 = 0;
    const int result = RegisterMember(env_.Http, Script(), d.User);
    // Only 0 means created. Both 1 (nick taken) and 2 (any other failure) leave the member local
    // and take today's date back out of the record.
    if (result != 0) {
        s.ClubState = ClubLocal;
        d.User.DateR = NoDate;
        return result == 1 ? Registration::NickTaken : Registration::Failed;
    }
    ReadMemberCount();
    // Copied because d.User is overwritten below while both values are still needed.
    const QByteArray nick = d.User.Nick, pw = d.User.Pw;
    TZuMUser signedIn;
    d.OwnPhotoLoaded = false;
    if (vexil::SignIn(env_.Http, Script(), nick, pw, signedIn)) {
        s.ClubState = ClubSignedIn;
        // SaveSignIn writes PwC to the user file, so it is filled in before the record is stored.
        signedIn.PwC = EncipherPassword(pw);
        d.User = signedIn;
        ReadOwnGame();
        ReadOwnProfile(false);
        return Registration::SignedIn;
    }
    // The account exists, but nobody is signed in to it: the placeholders with the nick and
    // password, so signing in can be tried again at once.
    s.ClubState = ClubLocal;
    ReadSignInAnswer({}, nick, pw, d.User);
    d.User.PwC = EncipherPassword(pw);
    // The game record still held may belong to an earlier sign-in, so it must not count as read.
    d.GameRecordRead = false;
    return Registration::CreatedNotSignedIn;
}

bool ClubSession::SignIn()
{
    GameState &s = env_.State;
    TAccountData &d = env_.Data;
    // The answer goes into a local record, so a failed attempt leaves d.User as it was.
    TZuMUser signedIn;
    if (!vexil::SignIn(env_.Http, Script(), d.User.Nick, d.User.Pw, signedIn)) {
        d.GameRecordRead = false;
        d.MemberCountRead = false;
        return false;
    }
    signedIn.PwC = EncipherPassword(signedIn.Pw);
    s.ClubState = ClubSignedIn;
    d.User = signedIn;
    // These reads use the nick and password of d.User and so must come after the assignment above.
    // The club top is not read again; the chairman comes from the one already held.
    ReadOwnGame();
    ReadMemberCount();
    ReadOwnProfile(true);
    ReadChairman();
    return true;
}

void ClubSession::SignOut()
{
    TAccountData &d = env_.Data;
    env_.State.ClubState = ClubLocal;
    d.OwnPhotoLoaded = false;
    d.User.R04 = d.User.R05 = d.User.R06 = 0;
}

void ClubSession::ChooseRatedGame(bool rated)
{
    GameState &s = env_.State;
    // Only the step between signed in and rated game is possible. A local member stays local, and
    // repeating a choice changes nothing.
    if (rated && s.ClubState == ClubSignedIn)
        s.ClubState = ClubRatedGame;
    else if (!rated && s.ClubState == ClubRatedGame)
        s.ClubState = ClubSignedIn;
}

bool ClubSession::SaveSignIn()
{
    // A failed write leaves UserFileSaved unchanged.
    if (!WriteUserFile(userFilePath_, env_.Data.User.Nick, env_.Data.User.PwC))
        return false;
    env_.State.UserFileSaved = true;
    return true;
}

void ClubSession::ForgetSignIn()
{
    DeleteUserFile(userFilePath_);
    env_.State.UserFileSaved = false;
}

void ClubSession::TakeStartSignIn(bool signedIn, bool userFileSaved, const TZuMUser &user)
{
    GameState &s = env_.State;
    // The record is taken even when the sign-in failed, since it may then carry the saved nick and
    // password for another try. Nothing is requested from the club here.
    env_.Data.User = user;
    s.UserFileSaved = userFileSaved;
    s.ClubState = signedIn ? ClubSignedIn : ClubLocal;
}

} // namespace vexil
