// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/AccountData.h"

#include <QString>

namespace vexil {

struct TZuMUser;

// The club member's session, without a window: registering, signing in and out, the saved
// sign-in, the club state (local, signed in, rated game) and what the club tells of the member
// and of itself. Its state lives in the game state and the account data it is given, which the
// main window keeps for the whole run; the account window, the start-up and the rated game
// work through it and only show what it answers.
class ClubSession {
public:
    // userFilePath: the club user file with the saved sign-in.
    ClubSession(const TAccountEnv &env, const QString &userFilePath);

    const TAccountEnv &Env() const { return env_; }
    QString Script() const; // the account script

    // What the account window shows as it opens: the club's top and chairman, the member count,
    // and while signed in the member's game record, profile and photo.
    void ReadOnOpen();
    // The member's game record and its place in the club's rating.
    void ReadOwnGame();
    // The member's profile, with the photo when asked.
    void ReadOwnProfile(bool photo);
    void ReadChairman();
    void ReadMemberCount();

    enum class Registration {
        SignedIn,           // the account exists and the new member is signed in
        CreatedNotSignedIn, // the account exists, the sign-in failed: nobody is signed in
        NickTaken,
        Failed,
    };
    // Registers the member as the account data has him (nick, password, city, e-mail, country,
    // sex), dated today, and signs him in.
    Registration Register();
    // Signs in with the nick and password of the account data; false when the club refuses or
    // cannot be reached (the data then stays as typed).
    bool SignIn();
    // Signs out: the fields stay for editing, so signing in again is one step.
    void SignOut();
    // The rated game chosen or dropped; only a signed-in member may choose it.
    void ChooseRatedGame(bool rated);
    // The sign-in saved for the next start, and forgotten; false when the file cannot be written.
    bool SaveSignIn();
    void ForgetSignIn();
    // The start-up's automatic sign-in, taken on the window's thread.
    void TakeStartSignIn(bool signedIn, bool userFileSaved, const TZuMUser &user);

private:
    TAccountEnv env_;
    QString userFilePath_;
};

} // namespace vexil
