// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/RatedGame.h"

#include "core/GameState.h"
#include "online/ClubRecords.h"
#include "online/ClubUser.h"

#include <algorithm>

namespace vexil {

void StartOfCycleUpdate(TZuMGame &game)
{
    game.Kon += 1;
    const double n = game.Kon;
    const double m = n - 1;
    // Takes the old count off the rating to get the mean, then the old sum. With 2 cycles and a
    // rating of 102 the sum is 2 * 100 = 200; the third makes it 200 / 3 + 3, about 69.67.
    const double product = m * (game.Rating - m); // rounded to double before the division
    game.Rating = product / n + n;
}

void EndOfCycleUpdate(TZuMGame &game, qint32 score)
{
    const double n = game.Kon;
    if (n <= 0)
        return; // no cycle was ever started: nothing to end
    // The cycle is already counted in Kon, so its points only join the sum: 3 * (69.67 - 3) is
    // about 200, and a score of 130 gives 330 / 3 + 3 = 113.
    const double product = n * (game.Rating - n);
    game.Rating = (product + score) / n + n;
}

std::optional<TZuMGame> RecordWithProgress(const TZuMGame &club, const TKeptProgress &progress)
{
    if (club.Kon != progress.Kon || club.Sessions != progress.Sessions)
        return std::nullopt;
    TZuMGame next = club;
    if (progress.KonL >= KonCount) {
        next.Best = std::max(club.Best, progress.Score);
        // Once this is saved, the same progress no longer matches Sessions above, so sending it
        // again changes nothing.
        next.Sessions += 1;
        EndOfCycleUpdate(next, progress.Score);
        next.KonL = 0;
        next.Score = 0;
        return next;
    }
    if (club.KonL >= progress.KonL)
        return std::nullopt;
    next.KonL = progress.KonL;
    next.Score = progress.Score;
    return next;
}

qint32 ClubBonusForPlace(qint32 place)
{
    if (place == 1)
        return 25;
    return place >= 2 && place <= 10 ? 10 : 0;
}

QByteArray ClubMemberLine(const QByteArray &nick, qint32 konL, qint32 score)
{
    // A longer nick is cut to 20 characters, which keeps the columns in line.
    return nick.leftJustified(20, ' ', true) + "    " + QByteArray::number(konL).rightJustified(3, ' ') + "    "
         + QByteArray::number(score).rightJustified(8, ' ');
}

} // namespace vexil
