// Feeds damaged players files to the start-up check: random bytes and mutations of a valid
// file must never crash it, and it must never accept a file whose seal does not add up.
#include "players/PlayersFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    PlayersLines lines;
    if (CheckPlayersText(content, &lines) != PlayersFileVerdict::Valid)
        return 0;
    // Accepted: it must be exactly what a sealed file looks like.
    if (lines.size() != PlayersLineCount)
        std::abort();
    PlayersLines resealed = lines;
    SealPlayersFile(resealed);
    if (resealed[SealLine - 1].mid(10) != lines[SealLine - 1].mid(10))
        std::abort();
    // And the rewrites keep it valid.
    TakeSlot(resealed, 1 + int(size % SlotCount));
    SealPlayersFile(resealed);
    if (CheckPlayersText(JoinPlayersLines(resealed)) != PlayersFileVerdict::Valid)
        std::abort();
    return 0;
}
