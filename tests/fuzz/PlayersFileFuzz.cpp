// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged players files to the start-up check and to everything behind it. Random bytes and
// mutations of a valid file must never crash the check, and it must never accept a file whose
// seal does not add up. Most mutations break the seal, so each input is also sealed afresh
// before the check: the slots, champions, passwords and rewrites behind the seal get fuzzed too.
#include "players/PlayersFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the game does with an accepted file: read every slot, open one, store a result both ways.
void PlayWith(const PlayersLines &lines, size_t seed)
{
    Check(lines.size() == PlayersLineCount);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        Check(ReadSlotPassword(lines, slot).size() == PasswordLength);
        SlotScore(lines[slot - 1]);
        SlotKon(lines[slot - 1]);
        SlotIsEmpty(lines[slot - 1]);
    }
    for (int row = SlotCount; row < SlotCount + ChampionCount; ++row)
        ChampionScore(lines[row]);

    const int slot = 1 + int(seed % SlotCount);
    const QByteArray record = ComposeSlotRecord(lines[slot - 1].left(20), SlotScore(lines[slot - 1]),
                                                SlotKon(lines[slot - 1]), lines[slot - 1].mid(40, 15));
    Check(record.size() == SlotWidth);
    for (const bool completed : {false, true}) {
        PlayersLines after = lines;
        TakeSlot(after, slot);
        const StoreOutcome outcome = StoreResult(after, record, completed);
        Check(outcome.ResultPlace >= 0 && outcome.ResultPlace <= ChampionCount);
        SealPlayersFile(after);
        // Whatever was stored, the file stays one the next start accepts.
        Check(CheckPlayersText(JoinPlayersLines(after)) == PlayersFileVerdict::Valid);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    PlayersLines lines;
    if (CheckPlayersText(content, &lines) == PlayersFileVerdict::Valid) {
        // Accepted as it came: it must be exactly what a sealed file looks like.
        PlayersLines resealed = lines;
        SealPlayersFile(resealed);
        Check(resealed[SealLine - 1].mid(10) == lines[SealLine - 1].mid(10));
        PlayWith(lines, size);
    }

    // Sealed afresh: only the layout and the tag can still be wrong.
    PlayersLines sealed = content.split('\n');
    if (sealed.size() < PlayersLineCount)
        return 0;
    sealed = sealed.mid(0, PlayersLineCount);
    for (QByteArray &line : sealed)
        if (line.endsWith('\r'))
            line.chop(1);
    SealPlayersFile(sealed);
    PlayersLines accepted;
    if (CheckPlayersText(JoinPlayersLines(sealed), &accepted) == PlayersFileVerdict::Valid)
        PlayWith(accepted, size);
    return 0;
}
