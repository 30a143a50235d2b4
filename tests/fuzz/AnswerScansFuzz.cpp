// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary answers to every scan of the club's answers and of the information page:
// whatever a broken or hostile server sends, reading it must neither crash, hang nor read out of
// bounds, and what the scans return must keep their promises.
#include "online/AnswerScans.h"
#include "online/ClubRecords.h"
#include "online/InfoPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    HasPair(answer, 'n', 'o');
    IsRefusal(answer);
    for (const char stop : {'$', '*'}) {
        if (const std::optional<QByteArray> block = DollarBlock(answer, stop)) {
            Require(block->size() < answer.size());
            Require(!block->contains(stop));
            // Every space ends a token, and token 0 is the empty text before the first.
            const QList<QByteArray> tokens = SplitTokens(*block);
            Require(tokens.size() == block->count(' ') + 2 && tokens.front().isEmpty());
        }
    }
    if (const std::optional<qint32> number = LastDollarNumber(answer))
        Require(*number >= 0);
    Require(LastDollarWord(answer).size() < qMax<qsizetype>(answer.size(), 1));
    ParseServerInt(answer);
    if (const std::optional<double> value = ParseServerFloat(answer, 0))
        Require(ParseServerFloat(FormatServerFloat(*value), 0).has_value() || FormatServerFloat(*value).contains('E'));

    TZuMRecordTable records;
    ReadRecordTableAnswer(answer, 48, records);
    TZuMTop10Table top;
    ReadClubTopAnswer(answer, top);
    TZuMStat stat;
    ReadStatAnswer(answer, 48, stat);
    TZuMUser user;
    ReadSignInAnswer(answer, "nick", "pw", user);
    ReadProfileAnswer(answer);
    TZuMGame game;
    ReadGameRecordAnswer(answer, game);

    const QString page = QString::fromUtf8(answer);
    ReadInfoPageNews(page);
    bool chat = false;
    ReadWorldTopPath(page, chat);
    InfoPageValue(page, QStringLiteral("StatPath"));
    return 0;
}
