// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubRequests.h"

#include "online/AnswerScans.h"
#include "online/HttpClient.h"
#include "online/RequestBodies.h"

namespace vexil {

namespace {

// Sends the club's requests and turns their answers into records, numbers or a status. Each
// request builds a field list and hands it to the local Post, which returns the answer's text or
// no value; the record readers and answer scans then interpret that text. The two bodies differ in
// how the fields are written, and each request has to name the one it uses. Reads of records
// tables and statistics clear their output first and set the client's read timeout before posting.
// Requests that must not be repeated pass `once`.
enum class Body { FormList, PlainText };

// Steps 1 to 3 of every post: the user agent, the body in its form, the answer as text.
// No value when the answer did not arrive (no address, no connection, time-out, HTTP error).
// `once`: the request moves ZuMs or posts a result, and must never reach the club twice.
std::optional<QByteArray> Post(HttpClient &http, const QString &script, Body form, const RequestFields &fields,
                               bool once = false)
{
    http.SetUserAgent(ClubUserAgent);
    const QByteArray body = form == Body::FormList ? FormListBody(fields) : PlainTextBody(fields);
    // `once` changes only the client call; the body and the content type are the same either way.
    const HttpAnswer answer =
        once ? http.PostOnce(script, body, FormContentType) : http.Post(script, body, FormContentType);
    if (!answer.Ok())
        return std::nullopt;
    return answer.AnsiText();
}

QByteArray GameKey(const char *key)
{
    return QByteArray(GameFieldPrefix) + key;
}

// -1 covers a missing answer, one without a number after its last usable "$" and a number that
// does not fit. Callers that need to know which must look at the answer themselves, as PostRecord
// does.
qint32 NumberOrMinusOne(const std::optional<QByteArray> &answer)
{
    if (!answer)
        return -1;
    return LastDollarNumber(*answer).value_or(-1);
}

// A missing answer counts as not ok, so this result alone does not tell a refusal from a lost
// connection.
bool AnswerHasOk(const std::optional<QByteArray> &answer)
{
    return answer && HasPair(*answer, 'o', 'k');
}

} // namespace

// Returns 0 for an answer with "ok", 1 for one with "is" and 2 for anything else, a missing answer
// included.
int RegisterMember(HttpClient &http, const QString &script, const TZuMUser &user)
{
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText,
        {{"nick", user.Nick},         {"pw", user.Pw},
         {"city", user.City},         {"country1", user.Country1},
         {"country2", user.Country2}, {"sex", QByteArray(1, user.Sex)},
         {"email", user.EMail},       {"dater", user.DateR},
         {"R01", user.R01},           {"R02", user.R02},
         {"R03", user.R03},           IntField("R04", user.R04),
         IntField("R05", user.R05),   IntField("R06", user.R06)});
    if (!answer)
        return 2;
    // Tested before "ok", so an answer that holds both pairs gives 1.
    if (HasPair(*answer, 'i', 's'))
        return 1;
    return HasPair(*answer, 'o', 'k') ? 0 : 2;
}

bool SignIn(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw, TZuMUser &user)
{
    const std::optional<QByteArray> answer =
        Post(http, script, Body::FormList, {{"nick", nick}, {"pw", pw}, IntField("label0", 0)});
    // This check has to go before the parsing: ReadSignInAnswer takes an answer without a "$" as a
    // success with placeholders, so a plain "no" would pass as a sign-in. Up to here `user` is
    // unchanged; a bad number later leaves it partly filled.
    if (!answer || IsRefusal(*answer))
        return false;
    return ReadSignInAnswer(*answer, nick, pw, user);
}

bool ReadClubTop(HttpClient &http, const QString &script, TZuMTop10Table &top)
{
    // Cleared before the request, so a failed one leaves empty entries and not the caller's old
    // list.
    top.fill(TZuMTop10());
    const std::optional<QByteArray> answer = Post(http, script, Body::FormList, {IntField(GameKey("kon"), 0)});
    return answer && ReadClubTopAnswer(*answer, top);
}

qint32 PostRating(HttpClient &http, const QString &script, double rating)
{
    return NumberOrMinusOne(
        Post(http, script, Body::PlainText, {{GameKey("rating"), FormatServerFloat(rating)}}));
}

qint32 ReadMemberCount(HttpClient &http, const QString &script)
{
    return NumberOrMinusOne(Post(http, script, Body::PlainText, {IntField("label1", 0)}));
}

std::optional<qint32> ReadBalance(HttpClient &http, const QString &script, const QByteArray &nick)
{
    const std::optional<QByteArray> answer =
        Post(http, script, Body::FormList, {{"nick", nick}, IntField("labelzumread", 0)});
    if (!answer || IsRefusal(*answer))
        return std::nullopt;
    const std::optional<QByteArray> block = DollarBlock(*answer, '$');
    // The whole block must be the number: "$120$" gives 120, but "$120 $" fails on the space.
    return block ? ParseServerInt(*block) : std::nullopt;
}

bool AddToBalance(HttpClient &http, const QString &script, const QByteArray &nick, qint32 amount)
{
    // The request carries the amount to add, not a new total. False also covers a lost answer, so
    // it does not prove that nothing was added, and calling again may add the amount twice.
    return AnswerHasOk(Post(http, script, Body::PlainText,
                            {{"nick", nick}, IntField("labelzumsave", 0), IntField("R04", amount)}, true));
}

TInfo14 ReadProfile(HttpClient &http, const QString &script, const QByteArray &nick)
{
    const std::optional<QByteArray> answer =
        Post(http, script, Body::FormList, {{"nick", nick}, IntField("labelinforead", 0)});
    // An empty profile stands for a failure, a refusal and a member without texts alike; the
    // caller cannot tell them apart.
    if (!answer || IsRefusal(*answer))
        return {};
    return ReadProfileAnswer(*answer);
}

bool SaveProfile(HttpClient &http, const QString &script, const QByteArray &nick, const TInfo14 &profile)
{
    // The display order: the web site before Skype.
    return AnswerHasOk(Post(http, script, Body::PlainText,
        {{"nick", nick},                    IntField("labelinfosave", 0),
         {"namei", profile.Name1},          {"name2", profile.Name2},
         {"about", profile.About},          {"telephone", profile.Telephone},
         {"emailo", profile.EMailO},        {"website", profile.WebSite},
         {"skype", profile.Skype},          {"ok", profile.OK},
         {"vk", profile.VK},                {"telegram", profile.Telegram},
         {"facebook", profile.FaceBook},    {"twitter", profile.Twitter},
         {"instagramm", profile.Instagramm}, {"youtube", profile.YouTube}}));
}

bool ReadGameRecord(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw,
                    TZuMGame &game)
{
    ReadGameRecordAnswer({}, game); // the cleared values stand when the read fails
    const std::optional<QByteArray> answer =
        Post(http, script, Body::FormList, {{"nick", nick}, {"pw", pw}, IntField(GameKey("best"), 0)});
    // The reader clears the same fields again before it parses. An answer without a "$" is also
    // true, with the cleared values standing.
    return answer && ReadGameRecordAnswer(*answer, game);
}

bool WriteGameRecord(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw,
                     const TZuMGame &game)
{
    // Folds a refusal and a missing answer into false; callers that treat them differently use
    // WriteGameRecordOutcome.
    return WriteGameRecordOutcome(http, script, nick, pw, game) == ClubWrite::Saved;
}

ClubWrite WriteGameRecordOutcome(HttpClient &http, const QString &script, const QByteArray &nick,
                                 const QByteArray &pw, const TZuMGame &game)
{
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText,
        {{"nick", nick},
         {"pw", pw},
         IntField(GameKey("kon"), game.Kon),
         IntField(GameKey("best"), game.Best),
         {GameKey("rating"), FormatServerFloat(game.Rating)},
         IntField(GameKey("ses"), game.Sessions),
         IntField(GameKey("konl"), game.KonL),
         IntField(GameKey("score"), game.Score),
         IntField(GameKey("R1"), game.R1),
         {GameKey("R2"), game.R2}},
        true);
    if (AnswerHasOk(answer))
        return ClubWrite::Saved;
    // The condition covers both tests: a missing answer, or one that is exactly "error" apart from
    // surrounding white space, is NoAnswer. A longer text such as "error 5" is Refused.
    return !answer || answer->trimmed() == "error" ? ClubWrite::NoAnswer : ClubWrite::Refused;
}

qint32 ReadRecordCount(HttpClient &http, const QString &script, qint32 tableId)
{
    // The count is asked for with "rgid"; "gid" with the same id asks for the entries themselves.
    return NumberOrMinusOne(Post(http, script, Body::FormList, {IntField("rgid", tableId)}));
}

bool ReadTopRecords(HttpClient &http, const QString &script, qint32 tableId, TZuMRecordTable &records)
{
    // An empty answer resets every entry and sets its GID, so the table is well formed even when
    // the request fails.
    ReadRecordTableAnswer({}, tableId, records);
    http.SetReadTimeout(RecordsReadTimeoutMs);
    const std::optional<QByteArray> answer = Post(http, script, Body::FormList, {IntField("gid", tableId)});
    return answer && ReadRecordTableAnswer(*answer, tableId, records);
}

bool ReadOwnRecords(HttpClient &http, const QString &script, qint32 tableId, const QByteArray &nick,
                    const QByteArray &city, TZuMRecordTable &records)
{
    ReadRecordTableAnswer({}, tableId, records);
    http.SetReadTimeout(RecordsReadTimeoutMs);
    // The answer has the same layout as the top list; nick and city are added to the request.
    const std::optional<QByteArray> answer =
        Post(http, script, Body::PlainText, {IntField("gid", tableId), {"nick", nick}, {"city", city}});
    return answer && ReadRecordTableAnswer(*answer, tableId, records);
}

qint32 PostRecord(HttpClient &http, const QString &script, qint32 tableId, const QByteArray &nick,
                  const QByteArray &city, const QByteArray &country, qint32 score, const QByteArray &r7,
                  const QByteArray &r9, const QByteArray &r10, bool *answered)
{
    // R8 is filled in here, not by the caller. The "*" added to R10 is the mark that ends an entry
    // when the table is read, so "hi" goes out as "hi*".
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText,
        {IntField("gid", tableId), {"nick", nick}, {"city", city}, {"country", country}, IntField("score", score),
         {"R7", r7}, {"R8", ProgramVersionField}, {"R9", r9}, {"R10", r10 + '*'}},
        true);
    // Must be set apart from the result, since -1 is returned both for no answer and for an answer
    // without a number. The pointer may be null.
    if (answered)
        *answered = answer.has_value();
    return NumberOrMinusOne(answer);
}

bool ReadStats(HttpClient &http, const QString &script, qint32 id, TZuMStat &stat)
{
    // Clears the counters and sets the id before the request, so a failure leaves zeros.
    ReadStatAnswer({}, id, stat);
    http.SetReadTimeout(RecordsReadTimeoutMs);
    const std::optional<QByteArray> answer = Post(http, script, Body::FormList, {IntField("gid", id)});
    return answer && ReadStatAnswer(*answer, id, stat);
}

bool IsStatsAcknowledgement(const QByteArray &answer)
{
    // The word's first character is skipped: "$ ok" gives the word " ok" and matches, while "$ok"
    // leaves only "k" and does not.
    return LastDollarWord(answer).mid(1, 2) == "ok";
}

bool PostStartStats(HttpClient &http, const QString &script, qint32 id, qint32 stat1, qint32 stat2)
{
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText,
        {IntField("gid", id), IntField("stat1", stat1), IntField("stat2", stat2)});
    return answer && IsStatsAcknowledgement(*answer);
}

bool PostLike(HttpClient &http, const QString &script, qint32 id, qint32 stat3, const QByteArray &nick)
{
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText,
        {IntField("gid", id), IntField("stat3", stat3), {"stat4", nick}});
    // The nick travels as "stat4"; success rests on the acknowledgement, not on any returned
    // counter.
    return answer && IsStatsAcknowledgement(*answer);
}

bool PostGameStats(HttpClient &http, const QString &script, qint32 id, const std::array<qint32, 12> &counters)
{
    RequestFields fields{IntField("gid", id)};
    // Field names count from 1 and the array from 0: counters[0] goes out as "R1" and counters[11]
    // as "R12".
    for (size_t i = 0; i < counters.size(); ++i)
        fields.append(IntField("R" + QByteArray::number(qulonglong(i + 1)), counters[i]));
    const std::optional<QByteArray> answer = Post(http, script, Body::PlainText, fields);
    return answer && IsStatsAcknowledgement(*answer);
}

} // namespace vexil
