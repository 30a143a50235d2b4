// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubRecords.h"

#include "online/AnswerScans.h"

namespace vexil {

namespace {

// A token the answer may lack: tokens beyond the last one it gives leave their field alone.
const QByteArray *Token(const QList<QByteArray> &tokens, int index)
{
    // The pointer leads into the caller's list, so it is good only while that list lives
    // unchanged. Only the upper bound is checked: `index` must not be negative.
    return index < tokens.size() ? &tokens[index] : nullptr;
}

// An empty token, as two spaces in a row give, is still a token and overwrites the field with an
// empty text.
void TakeText(const QList<QByteArray> &tokens, int index, QByteArray &field)
{
    if (const QByteArray *token = Token(tokens, index))
        field = *token;
}

// A missing token is a success that leaves the field as it was; false means a token is there but
// is no 32-bit integer. The block "5 " has an empty token 2, so reading a number from it fails.
bool TakeInt(const QList<QByteArray> &tokens, int index, qint32 &field)
{
    const QByteArray *token = Token(tokens, index);
    if (!token)
        return true;
    const std::optional<qint32> value = ParseServerInt(*token);
    if (!value)
        return false;
    field = *value;
    return true;
}

// Unlike TakeInt, an empty token is no failure here: the fallback makes it 0.
bool TakeFloat(const QList<QByteArray> &tokens, int index, double &field)
{
    const QByteArray *token = Token(tokens, index);
    if (!token)
        return true;
    const std::optional<double> value = ParseServerFloat(*token, 0);
    if (!value)
        return false;
    field = *value;
    return true;
}

void TakeFirstChar(const QList<QByteArray> &tokens, int index, char &field)
{
    const QByteArray *token = Token(tokens, index);
    if (token && !token->isEmpty())
        field = token->front();
}

// Each "$" of the answer, left to right, starts an entry's block, which ends at the next "*".
QList<QByteArray> EntryBlocks(const QByteArray &answer)
{
    QList<QByteArray> blocks;
    // The search goes on right after the "$", not after the entry's end, so "$1 a$2 b*" gives two
    // blocks, "1 a$2 b" and "2 b". The size limit is what keeps the callers' table[i] within the
    // array.
    for (qsizetype dollar = answer.indexOf('$'); dollar >= 0 && blocks.size() < ClubTableSize;
         dollar = answer.indexOf('$', dollar + 1)) {
        const qsizetype end = answer.indexOf('*', dollar + 1);
        // For "$ab*" the "$" is at 0 and the "*" at 3, so the length is 2. Without a "*" the
        // length -1 makes mid take the rest of the answer.
        blocks.append(answer.mid(dollar + 1, end < 0 ? -1 : end - dollar - 1));
    }
    return blocks;
}

} // namespace

bool IsRefusal(const QByteArray &answer)
{
    const qsizetype dollar = answer.indexOf('$');
    return HasPair(dollar < 0 ? answer : answer.left(dollar), 'n', 'o');
}

bool ReadRecordTableAnswer(const QByteArray &answer, qint32 tableId, TZuMRecordTable &table)
{
    // The reset goes before the parsing, so entries the answer does not reach stay empty, and an
    // empty answer is a way to clear the table.
    for (TZuMRecord &entry : table) {
        entry = TZuMRecord();
        entry.GID = tableId;
    }
    const QList<QByteArray> blocks = EntryBlocks(answer);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // The block "1 77 250 Ann" gives Place 1, Score 250 and Nick "Ann"; its country and the
        // fields after it keep their "#" defaults.
        const QList<QByteArray> tokens = SplitTokens(blocks[i]);
        TZuMRecord &entry = table[i];
        // Token 2 is the server's own record id and is not kept.
        if (!TakeInt(tokens, 1, entry.Place) || !TakeInt(tokens, 3, entry.Score))
            return false;
        TakeText(tokens, 4, entry.Nick);
        // The country goes before the city here; in the club rating list the city comes first.
        TakeText(tokens, 5, entry.Country);
        TakeText(tokens, 6, entry.City);
        TakeText(tokens, 7, entry.R07);
        TakeText(tokens, 8, entry.R08);
        TakeText(tokens, 9, entry.R09);
        TakeText(tokens, 10, entry.R10);
    }
    return true;
}

bool ReadClubTopAnswer(const QByteArray &answer, TZuMTop10Table &table)
{
    table.fill(TZuMTop10());
    const QList<QByteArray> blocks = EntryBlocks(answer);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Token 1 is skipped: the entry's position in the table comes from the order of the blocks
        // alone.
        const QList<QByteArray> tokens = SplitTokens(blocks[i]);
        TZuMTop10 &entry = table[i];
        TakeText(tokens, 2, entry.Nick);
        TakeText(tokens, 3, entry.City);
        TakeText(tokens, 4, entry.Country);
        TakeText(tokens, 5, entry.Country); // the server sends the country twice; the second wins
        TakeFirstChar(tokens, 6, entry.Sex);
        if (!TakeFloat(tokens, 7, entry.Rating))
            return false;
    }
    return true;
}

bool ReadStatAnswer(const QByteArray &answer, qint32 gid, TZuMStat &stat)
{
    stat = TZuMStat();
    stat.GID = gid;
    const std::optional<QByteArray> block = DollarBlock(answer, '*');
    // No block is a success with the cleared counters, so true does not prove that the answer held
    // any data.
    if (!block)
        return true;
    const QList<QByteArray> tokens = SplitTokens(*block);
    if (!TakeInt(tokens, 1, stat.Stat1) || !TakeInt(tokens, 2, stat.Stat2) || !TakeInt(tokens, 3, stat.Stat3))
        return false;
    TakeText(tokens, 4, stat.Stat4);
    for (int x = 1; x <= StatXCount; ++x) {
        // The counters 1 to 12 sit in tokens 5 to 16, which is why StatY follows at token 17. A
        // change of StatXCount would have to move those fixed indexes too.
        if (!TakeInt(tokens, 4 + x, stat.StatX[x]))
            return false;
    }
    if (!TakeInt(tokens, 17, stat.StatY))
        return false;
    TakeText(tokens, 18, stat.StatZ);
    return true;
}

bool ReadSignInAnswer(const QByteArray &answer, const QByteArray &nick, const QByteArray &pw, TZuMUser &user)
{
    // All fields the answer can fill get their placeholders first, so nothing of a former member
    // shows through. PwC and Info are not touched and keep the caller's values.
    user.Nick = nick;
    user.Pw = pw;
    user.City = user.Country1 = user.Country2 = user.EMail = "#";
    user.R01 = user.R02 = user.R03 = "#";
    user.Sex = '#';
    user.DateR = "00.00.0000";
    user.R04 = user.R05 = user.R06 = 0;
    const std::optional<QByteArray> block = DollarBlock(answer, '$');
    if (!block)
        return true;
    const QList<QByteArray> tokens = SplitTokens(*block);
    TakeText(tokens, 1, user.City);
    TakeText(tokens, 2, user.Country1);
    TakeText(tokens, 3, user.Country2);
    TakeFirstChar(tokens, 4, user.Sex);
    TakeText(tokens, 5, user.EMail);
    TakeText(tokens, 6, user.DateR);
    TakeText(tokens, 7, user.R01);
    TakeText(tokens, 8, user.R02);
    TakeText(tokens, 9, user.R03);
    // The chain stops at the first bad number: the texts are already stored by then, and the
    // numbers after it stay 0.
    return TakeInt(tokens, 10, user.R04) && TakeInt(tokens, 11, user.R05) && TakeInt(tokens, 12, user.R06);
}

TInfo14 ReadProfileAnswer(const QByteArray &answer)
{
    TInfo14 info;
    const std::optional<QByteArray> block = DollarBlock(answer, '$');
    if (!block)
        return info;
    // "~" before and after the block, and every "~" ends a field: field 1 is the block's first.
    const QList<QByteArray> fields = ('~' + *block).split('~');
    // The slots follow the answer's order, not the struct's: the web site comes before Skype.
    // SaveProfile sends its fields in this same order, so the two must change together.
    QByteArray *const order[] = {&info.Name1, &info.Name2, &info.About,    &info.Telephone, &info.EMailO,
                                 &info.WebSite, &info.Skype, &info.OK,      &info.VK,        &info.Telegram,
                                 &info.FaceBook, &info.Twitter, &info.Instagramm, &info.YouTube};
    // "Ann~Lee" becomes "~Ann~Lee" and splits into "", "Ann" and "Lee"; field 0 is the empty text,
    // so field 1 goes to slot 0, Name1. Fields past the fourteenth are ignored.
    for (int field = 1; field < fields.size() && field <= int(std::size(order)); ++field)
        *order[field - 1] = fields[field];
    return info;
}

bool ReadGameRecordAnswer(const QByteArray &answer, TZuMGame &game)
{
    game.Kon = game.Score = game.Sessions = game.R1 = 0;
    game.Rating = 0;
    game.PlayNow = 'N';
    game.R2 = "#";
    const std::optional<QByteArray> block = DollarBlock(answer, '$');
    if (!block)
        return true;
    const QList<QByteArray> tokens = SplitTokens(*block);
    // The order of the tokens matters on failure too: with a bad rating in token 3, Kon and Best
    // are already taken, while Sessions, Score and R1 stay 0 and KonL keeps the caller's value.
    if (!TakeInt(tokens, 1, game.Kon) || !TakeInt(tokens, 2, game.Best) || !TakeFloat(tokens, 3, game.Rating)
        || !TakeInt(tokens, 4, game.Sessions) || !TakeInt(tokens, 5, game.KonL) || !TakeInt(tokens, 6, game.Score)
        || !TakeInt(tokens, 7, game.R1))
        return false;
    TakeText(tokens, 8, game.R2);
    return true;
}

} // namespace vexil
