// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubSession.h"

#include <QtGlobal>

namespace vexil {

// The club member's rated cycle as the club keeps it, without a window: its start, its progress
// at each "Exit", the progress an earlier game could not send, and its end posted to the world
// rating with its bonus. The main window asks the player and shows what comes of it.
class RatedCycle {
public:
    explicit RatedCycle(const ClubSession &session);

    // Begins a new cycle on the club, or takes up the one under way from its last checkpoint,
    // after sending what an earlier game kept. False when the club could not be reached or did
    // not take the start.
    bool Begin();
    // The game's state (player, puzzle, score) from the cycle the club keeps.
    void LoadProgress();
    // One try to save the progress with `score` on the club: true when the club has it.
    bool SaveProgress(qint32 score);
    // The progress kept on this machine, to be sent at the next contact; false when even that
    // file could not be written.
    bool KeepProgress(qint32 score);
    // Progress kept here, sent to the club (and a finished cycle's result posted with it); false
    // while there is still no contact (it stays kept). Another member's stays for them.
    bool SendKeptProgress();
    // The finished cycle's score posted to the world rating, with its bonus added to the
    // member's ZuMs (ClubBonus -1 when the bonus could not be added); false when the club did not
    // take the score.
    bool PostResult(qint32 score);
    // The member's record read for the menu's line, after what was kept is sent; false without
    // contact.
    bool ReadRecord();

private:
    ClubSession session_;
};

} // namespace vexil
