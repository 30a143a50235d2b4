// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace vexil {

struct TZuMGame;
struct TKeptProgress;

// The club rating of a member: the mean score of the rated cycles started, plus their number.
// A cycle that is started counts with 0 points until it ends.

// A rated cycle begins: one more cycle, the rating recomputed with it.
void StartOfCycleUpdate(TZuMGame &game);
// The cycle ends with `score` points.
void EndOfCycleUpdate(TZuMGame &game, qint32 score);

// The club's record with a rated cycle's progress saved in it: a checkpoint, or the cycle's end
// (progress at KonCount). Nothing when the club has that progress already or has gone on past it
// (another cycle, another end): then there is nothing to write.
std::optional<TZuMGame> RecordWithProgress(const TZuMGame &club, const TKeptProgress &progress);

// The ZuMs a rated cycle earns for its place in the club's world rating: 25 for the first
// place, 10 for the other nine, none below.
qint32 ClubBonusForPlace(qint32 place);

// The club member's line on the menu: the nick filled to 20 characters, the puzzle number saved
// and the score saved, right-aligned in 3 and 8 characters, four spaces apart.
QByteArray ClubMemberLine(const QByteArray &nick, qint32 konL, qint32 score);

} // namespace vexil
