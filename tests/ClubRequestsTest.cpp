// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "online/ClubRequests.h"
#include "online/CurlLibrary.h"
#include "online/HttpClient.h"
#include "online/RequestBodies.h"
#include "online/RequestBusy.h"
#include "TestClubServer.h"

#include <functional>
#include <string>
#include <vector>

using namespace vexil;
using vexil::test::CannedAnswer;
using vexil::test::RecordedRequest;
using vexil::test::TestClubServer;

namespace {

// Sends the club's requests over real HTTP to a local server and checks both the body that goes
// out and the result the caller gets. WireCases is the catalogue: one test runs through it, sets
// the row's answer, makes its call and compares the recorded request with the row. The remaining
// tests cover what one plain exchange cannot show, such as cookies, the loading of libcurl,
// charsets, timeouts, lost connections and the wait hooks. An HttpClient keeps cookies and
// timeouts between requests, so whether a test shares one client or makes a new one is part of
// what it checks.
const QByteArray Ivan("\xC8\xE2\xE0\xED"); // "Иван" in Windows-1251

TZuMUser NewMember()
{
    TZuMUser user;
    user.Nick = "Ann";
    user.Pw = "pw1";
    user.City = "Moscow";
    user.Country1 = "Russia";
    user.Country2 = "1-001";
    user.Sex = 'W';
    user.EMail = "a+b@x.ru";
    user.DateR = "01.02.2020";
    // R04 to R06 are not set; the expected body shows that their default 0 is still sent.
    user.R01 = user.R02 = user.R03 = "xxx";
    return user;
}

TInfo14 Profile()
{
    // The values follow the order of the members in TInfo14, where Skype stands before the web
    // site; the SaveProfile body has them the other way round. The "&" in the third value must be
    // sent as %26, or it would start a new field.
    return {"Ann", "Lee", "Me & you", "123", "a@b.c", "skypeid", "site.org", "okid", "vkid", "tg", "fb", "tw", "ig", "yt"};
}

// The fields all hold different values, so two of them swapped in the WriteGameRecord body would
// be noticed.
TZuMGame GameRecord()
{
    TZuMGame game;
    game.Kon = 4;
    game.Best = 95;
    game.Rating = 1510.25;
    game.Sessions = 3;
    game.KonL = 12;
    game.Score = 44;
    game.R1 = 9;
    game.R2 = "x";
    return game;
}

// One request of the catalogue: where it goes, what the server answers, the exact body it must
// send, and what the caller must get back.
struct WireCase {
    const char *name;
    std::string script;
    std::string answer;
    // Left empty in rows that are about the reading of the answer; the body is then not compared.
    std::string body;
    // Makes the request with the full address of the script and does its own checks on the result.
    std::function<void(HttpClient &, const QString &)> call;
};

const std::vector<WireCase> &WireCases()
{
    // The first three rows fix how RegisterMember reads its answer: "ok" alone gives 0, "ok"
    // together with "is" gives 1, and an answer with neither gives 2. The "is" in the second row
    // is what turns an apparent success into a nick that is taken.
    static const std::vector<WireCase> cases = {
        {"RegisterMember created", "/account", "ok",
         "nick=Ann&pw=pw1&city=Moscow&country1=Russia&country2=1-001&sex=W&email=a%2Bb@x.ru&dater=01.02.2020"
         "&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0",
         [](HttpClient &http, const QString &script) { EXPECT_EQ(RegisterMember(http, script, NewMember()), 0); }},
        {"RegisterMember with both ok and is", "/account", "ok, but this nick is taken", std::string(),
         [](HttpClient &http, const QString &script) { EXPECT_EQ(RegisterMember(http, script, NewMember()), 1); }},
        {"RegisterMember with neither", "/account", "server busy", std::string(),
         [](HttpClient &http, const QString &script) { EXPECT_EQ(RegisterMember(http, script, NewMember()), 2); }},
        {"SignIn", "/account", "ok$Moscow Russia 1-001 W ann@nowhere.no 01.02.2020 a b c 150 0 0$",
         "nick=%D0%98%D0%B2%D0%B0%D0%BD&pw=p+w&label0=0",
         [](HttpClient &http, const QString &script) {
             // The nick is held in Windows-1251 but sent as escaped UTF-8, so its first byte C8
             // becomes %D0%98. PostLike further down sends the same name as raw Windows-1251
             // bytes. The nick in the record comes from the argument, as the answer does not
             // contain it.
             TZuMUser user;
             ASSERT_TRUE(SignIn(http, script, Ivan, "p w", user));
             EXPECT_EQ(user.Nick, Ivan);
             EXPECT_EQ(user.EMail, "ann@nowhere.no");
             EXPECT_EQ(user.R04, 150);
         }},
        {"SignIn refused", "/account", "no such member or wrong password", std::string(),
         [](HttpClient &http, const QString &script) {
             // The letters "no" stand in an answer without a dollar sign, so this is a refusal and
             // SignIn returns false.
             TZuMUser user;
             EXPECT_FALSE(SignIn(http, script, "Ann", "pw", user));
         }},
        {"ReadClubTop", "/account", "$1 Ann Moscow Russia Russia W 1520.5*", "vexumkon=0",
         [](HttpClient &http, const QString &script) {
             TZuMTop10Table top;
             ASSERT_TRUE(ReadClubTop(http, script, top));
             EXPECT_DOUBLE_EQ(top[0].Rating, 1520.5);
         }},
        {"PostRating", "/account", "place $12 ok", "vexumrating=1510.5",
         [](HttpClient &http, const QString &script) { EXPECT_EQ(PostRating(http, script, 1510.5), 12); }},
        {"ReadMemberCount", "/account", "$340", "label1=0",
         [](HttpClient &http, const QString &script) { EXPECT_EQ(ReadMemberCount(http, script), 340); }},
        {"ReadMemberCount unreadable", "/account", "$many", std::string(),
         [](HttpClient &http, const QString &script) { EXPECT_EQ(ReadMemberCount(http, script), -1); }},
        {"ReadBalance", "/account", "$250$", "nick=Ann&labelzumread=0",
         [](HttpClient &http, const QString &script) { EXPECT_EQ(ReadBalance(http, script, "Ann"), 250); }},
        {"AddToBalance", "/account", "ok", "nick=Ann&labelzumsave=0&R04=-30",
         [](HttpClient &http, const QString &script) { EXPECT_TRUE(AddToBalance(http, script, "Ann", -30)); }},
        {"ReadProfile", "/account", "$Ann~Lee~About~1~e@no.net~site~sk~o~v~t~f~tw~i~y$", "nick=Ann&labelinforead=0",
         [](HttpClient &http, const QString &script) {
             const TInfo14 info = ReadProfile(http, script, "Ann");
             EXPECT_EQ(info.Name2, "Lee");
             EXPECT_EQ(info.EMailO, "e@no.net");
         }},
        {"SaveProfile", "/account", "ok",
         "nick=Ann&labelinfosave=0&namei=Ann&name2=Lee&about=Me %26 you&telephone=123&emailo=a@b.c&website=site.org"
         "&skype=skypeid&ok=okid&vk=vkid&telegram=tg&facebook=fb&twitter=tw&instagramm=ig&youtube=yt",
         [](HttpClient &http, const QString &script) { EXPECT_TRUE(SaveProfile(http, script, "Ann", Profile())); }},
        {"ReadGameRecord", "/account", "$4 95 1510,25 3 12 44 9 x$", "nick=Ann&pw=pw&vexumbest=0",
         [](HttpClient &http, const QString &script) {
             // The rating is read with a decimal comma here, while WriteGameRecord in the next row
             // sends the same number with a point.
             TZuMGame game;
             ASSERT_TRUE(ReadGameRecord(http, script, "Ann", "pw", game));
             EXPECT_DOUBLE_EQ(game.Rating, 1510.25);
             EXPECT_EQ(game.Score, 44);
         }},
        {"WriteGameRecord", "/account", "ok",
         "nick=Ann&pw=pw&vexumkon=4&vexumbest=95&vexumrating=1510.25&vexumses=3&vexumkonl=12&vexumscore=44"
         "&vexumR1=9&vexumR2=x",
         [](HttpClient &http, const QString &script) {
             EXPECT_TRUE(WriteGameRecord(http, script, "Ann", "pw", GameRecord()));
         }},
        {"ReadRecordCount", "/records", "$17", "rgid=48",
         [](HttpClient &http, const QString &script) { EXPECT_EQ(ReadRecordCount(http, script, 48), 17); }},
        {"ReadTopRecords", "/records", "$1 5 95 Ann 1-001 Moscow M 4.2 # #*", "gid=48",
         [](HttpClient &http, const QString &script) {
             TZuMRecordTable records;
             ASSERT_TRUE(ReadTopRecords(http, script, 48, records));
             EXPECT_EQ(records[0].Nick, "Ann");
             EXPECT_TRUE(records[1].IsEmpty());
         }},
        {"ReadOwnRecords", "/records", "$4 5 80 Ann 1-001 Moscow M 4.2 # #*", "gid=48&nick=Ann&city=Moscow",
         [](HttpClient &http, const QString &script) {
             // The index in the table is not the place: the member's own entry comes first and
             // still carries place 4.
             TZuMRecordTable records;
             ASSERT_TRUE(ReadOwnRecords(http, script, 48, "Ann", "Moscow", records));
             EXPECT_EQ(records[0].Place, 4);
         }},
        {"PostRecord", "/records", "$3", "gid=48&nick=Ann&city=Moscow&country=1-001&score=95&R7=W&R8=4.2&R9=#&R10=#*",
         [](HttpClient &http, const QString &script) {
             // The result 3 is the number after the dollar sign in the answer. PostRecord adds R8
             // itself, and its last argument "#" goes out as "#*".
             EXPECT_EQ(PostRecord(http, script, 48, "Ann", "Moscow", "1-001", 95, "W", "#", "#"), 3);
         }},
        {"ReadStats", "/stats", "$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*", "gid=48",
         [](HttpClient &http, const QString &script) {
             TZuMStat stat;
             ASSERT_TRUE(ReadStats(http, script, 48, stat));
             EXPECT_EQ(stat.Stat4, "Bob");
         }},
        {"PostStartStats", "/stats", "$ ok#", "gid=48&stat1=1&stat2=1",
         [](HttpClient &http, const QString &script) { EXPECT_TRUE(PostStartStats(http, script, 48, 1, 1)); }},
        {"PostLike", "/stats", "$ ok", "gid=48&stat3=1&stat4=\xC8\xE2\xE0\xED",
         [](HttpClient &http, const QString &script) { EXPECT_TRUE(PostLike(http, script, 48, 1, Ivan)); }},
        {"PostGameStats", "/stats", "$ ok$", "gid=48&R1=5&R2=1&R3=0&R4=0&R5=0&R6=0&R7=0&R8=0&R9=0&R10=0&R11=0&R12=0",
         [](HttpClient &http, const QString &script) {
             // The twelve counters go out in order as R1 to R12, so 5 is R1 and 1 is R2.
             EXPECT_TRUE(PostGameStats(http, script, 48, {5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"PostGameStats not acknowledged", "/stats", "$ok", std::string(),
         [](HttpClient &http, const QString &script) {
             // The space is part of the acknowledgement: the three posts above accept "$ ok#", "$
             // ok" and "$ ok$", but "$ok" is not enough.
             EXPECT_FALSE(PostGameStats(http, script, 48, {5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
    };
    return cases;
}

} // namespace

TEST(ClubRequests, EveryRequestSendsItsExactBodyWithTheClubHeaders)
{
    TestClubServer server;
    ASSERT_TRUE(server.IsListening());
    HttpClient http;
    for (const WireCase &c : WireCases()) {
        // All rows fail on the same lines, so the trace is what names the row.
        SCOPED_TRACE(c.name);
        // The server is shared by the rows; without this, request 0 would be that of the first row
        // and the count would grow.
        server.ClearRequests();
        server.Answer(c.script, c.answer);
        c.call(http, server.Address(c.script));
        const std::vector<RecordedRequest> requests = server.Requests();
        // Also guards the index below. A failed ASSERT leaves the test, so the rows after it are
        // not run.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Method, "POST");
        EXPECT_EQ(requests[0].Path, c.script);
        if (!c.body.empty())
            EXPECT_EQ(requests[0].Body, c.body);
        EXPECT_EQ(requests[0].ContentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(requests[0].UserAgent, "ZuMSpecAccess");
        EXPECT_EQ(requests[0].Accept, "text/html, */*");
    }
}

TEST(ClubRequests, CookiesFromOneAnswerGoBackWithTheNextRequest)
{
    TestClubServer server;
    CannedAnswer signIn;
    signIn.Body = "ok$Moscow$";
    // With Path=/ the cookie holds for the whole server, so one given by the account script also
    // goes to the records script.
    signIn.SetCookie = "club=member42; Path=/";
    server.Answer("/account", signIn);
    server.Answer("/records", "$2");
    HttpClient http;
    TZuMUser user;
    ASSERT_TRUE(SignIn(http, server.Address("/account"), "Ann", "pw", user));
    EXPECT_EQ(ReadRecordCount(http, server.Address("/records"), 48), 2);
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Cookie, "");
    EXPECT_EQ(requests[1].Cookie, "club=member42");
}

// A client without a club session lets the HTTP library go once its request is over; one with a
// session keeps its handle, and the session's cookie, until the client goes.
TEST(ClubRequests, TheHttpLibraryStaysLoadedOnlyWhileASessionNeedsIt)
{
    TestClubServer server;
    server.Answer("/records", "$2");
    CannedAnswer signIn;
    signIn.Body = "ok$Moscow$";
    signIn.SetCookie = "club=member7; Path=/";
    server.Answer("/account", signIn);
    {
        // The inner block ends the client's life before the last CurlLoaded check, which is how
        // the test sees the library go together with the session.
        HttpClient http;
        EXPECT_EQ(ReadRecordCount(http, server.Address("/records"), 48), 2);
        // The answer set no cookie, so there is no session to keep and the library is released
        // after the request. The second read shows that it can be loaded again.
        EXPECT_FALSE(CurlLoaded());
        EXPECT_EQ(ReadRecordCount(http, server.Address("/records"), 48), 2);
        EXPECT_FALSE(CurlLoaded());
        TZuMUser user;
        ASSERT_TRUE(SignIn(http, server.Address("/account"), "Ann", "pw", user));
        EXPECT_TRUE(CurlLoaded());
        EXPECT_EQ(ReadRecordCount(http, server.Address("/records"), 48), 2);
        EXPECT_TRUE(CurlLoaded());
    }
    EXPECT_FALSE(CurlLoaded());
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Request 3 is the read after the sign-in: two reads came before it as 0 and 1, and the
    // sign-in itself is 2.
    EXPECT_EQ(requests[3].Cookie, "club=member7");
}

// A member whose e-mail or city holds the letters "no" must still be able to sign in and be read.
TEST(ClubRequests, NoInsideTheMembersDataIsNotARefusal)
{
    TestClubServer server;
    server.Answer("/account", "ok$Novosibirsk Russia 1-001 M nora@nowhere.no 01.02.2020 a b c 70 0 0$");
    HttpClient http;
    TZuMUser user;
    ASSERT_TRUE(SignIn(http, server.Address("/account"), "Nora", "pw", user));
    EXPECT_EQ(user.City, "Novosibirsk");
    // Here "no" comes after the dollar signs, so the number between them is still read.
    server.Answer("/account", "$70$ no comment");
    EXPECT_EQ(ReadBalance(http, server.Address("/account"), "Nora"), 70);
    server.Answer("/account", "no");
    // A refusal gives nullopt, which keeps it apart from a balance of 0.
    EXPECT_EQ(ReadBalance(http, server.Address("/account"), "Nora"), std::nullopt);
}

TEST(ClubRequests, AnswersAreReadInTheCharsetTheServerDeclares)
{
    TestClubServer server;
    CannedAnswer utf8;
    utf8.Body = "$\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD~Lee$"; // "Иван" in UTF-8
    utf8.ContentType = "text/html; charset=utf-8";
    server.Answer("/account", utf8);
    HttpClient http;
    // Eight UTF-8 bytes come in and four Windows-1251 bytes are expected, so the text is converted
    // before the fields are cut out.
    EXPECT_EQ(ReadProfile(http, server.Address("/account"), "x").Name1, Ivan);
}

// A records read sets a 3000 ms read timeout on the shared client, and it stays: an account
// answer that takes longer than that fails afterwards, though it was fine before.
TEST(ClubRequests, TheRecordsReadTimeoutStaysInForceForLaterRequests)
{
    TestClubServer server;
    CannedAnswer slow;
    slow.Body = "$340";
    // 3000 + 600 makes 3600 ms: longer than the timeout a records read leaves behind, shorter than
    // the one a new client starts with. The same answer therefore passes first and fails later.
    slow.DelayMs = RecordsReadTimeoutMs + 600;
    server.Answer("/account", slow);
    server.Answer("/records", "$1 5 95 Ann*");
    HttpClient http;
    EXPECT_EQ(ReadMemberCount(http, server.Address("/account")), 340);
    TZuMRecordTable records;
    ASSERT_TRUE(ReadTopRecords(http, server.Address("/records"), 48, records));
    EXPECT_EQ(http.ReadTimeout(), RecordsReadTimeoutMs);
    EXPECT_EQ(ReadMemberCount(http, server.Address("/account")), -1);
    // The request that timed out did reach the server, so a failure on this side does not prove
    // that the club did nothing.
    EXPECT_EQ(server.Requests().size(), 3u);
}

// libcurl sends a request again when the kept-alive connection it chose turns out closed; the
// club may have carried it out before the connection was lost. What moves ZuMs or posts a result
// must reach the club once: one transfer must never be paid twice.
TEST(ClubRequests, WhatMovesZuMsOrPostsAResultReachesTheClubOnceWhenTheConnectionIsLost)
{
    // One answer serves all the requests of this test: it holds an "ok" and a number that can be
    // read after the dollar sign.
    vexil::test::ForgetfulServer club("ok$1");
    const QString account = club.Address("/account"), records = club.Address("/records");
    struct Case {
        const char *what;
        // Must not occur in the ReadMemberCount body that opens the session, or that request would
        // be counted as well.
        QByteArray part; // of the request's body
        std::function<void(HttpClient &)> send;
    };
    const Case cases[] = {
        {"a transfer", "labelzumsave", [&](HttpClient &http) { AddToBalance(http, account, "Bob", 7); }},
        {"a game record", "vexumkonl", [&](HttpClient &http) { WriteGameRecord(http, account, "Ann", "pw1", TZuMGame{}); }},
        {"a result", "score=93", [&](HttpClient &http) {
             PostRecord(http, records, 348, "Ann", "Kazan", "Russia", 93, "W", "#", "#");
         }},
    };
    for (const Case &c : cases) {
        // A new client for each case, so each one starts without a session and opens its own
        // connection before it sends.
        HttpClient http;
        // The answer opens a session, so the connection is now kept alive.
        ASSERT_EQ(ReadMemberCount(http, account), 1) << c.what;
        // The results are not looked at, because the connection is lost on purpose; what counts is
        // how often the body arrived.
        c.send(http);
        EXPECT_EQ(club.Times(c.part), 1) << c.what << " reached the club more than once";
    }
    // A read may be sent again, and is: the server does lose the kept-alive connection.
    HttpClient http;
    ASSERT_EQ(ReadMemberCount(http, account), 1);
    ReadBalance(http, account, "Ann");
    // The counts of 1 above mean something only because of this one: with a server that kept the
    // connection they would pass without any protection against repeats.
    EXPECT_EQ(club.Times("labelzumread"), 2);
}

TEST(ClubRequests, AServerThatNeverAnswersFailsTheRequestAtItsBound)
{
    test::SilentListener silent;
    ASSERT_GT(silent.Port(), 0);
    HttpClient http;
    // Shortens the wait to 300 ms, so the test does not have to sit out the usual bound.
    http.SetDefaultReadBoundForTesting(300);
    const HttpAnswer answer = http.Post(silent.Address("/account"), "label1=0", FormContentType);
    EXPECT_EQ(answer.Failure, HttpFailure::TimedOut) << answer.Error.toStdString();
    // The caller gets the same -1 as for an answer without a readable number, so it cannot tell
    // the two apart.
    EXPECT_EQ(ReadMemberCount(http, silent.Address("/account")), -1);
}

TEST(ClubRequests, ARefusedConnectionFailsAtOnce)
{
    const QString address = QStringLiteral("http://127.0.0.1:%1/account").arg(test::RefusingPort());
    HttpClient http;
    const HttpAnswer answer = http.Post(address, "label1=0", FormContentType);
    EXPECT_EQ(answer.Failure, HttpFailure::ConnectFailed) << answer.Error.toStdString();
    // A failed connection ends in the same 2 as an answer without "ok"; it must not look like a
    // nick that is taken.
    EXPECT_EQ(RegisterMember(http, address, NewMember()), 2);
}

TEST(ClubRequests, AnErrorStatusOrAMissingAddressFailsTheRequest)
{
    TestClubServer server;
    CannedAnswer broken;
    // With status 200 this body would count as a success, so only the status can make the call
    // below fail.
    broken.Body = "ok $5";
    broken.Status = 500;
    server.Answer("/account", broken);
    HttpClient http;
    EXPECT_FALSE(AddToBalance(http, server.Address("/account"), "Ann", 5));
    EXPECT_EQ(http.Post(QString(), "x=1", FormContentType).Failure, HttpFailure::NoAddress);
    // libcurl itself can open file addresses; the client reports BadAddress instead, so a local
    // file cannot pass for an answer of the club.
    EXPECT_EQ(http.Post(QStringLiteral("file:///etc/passwd"), "x=1", FormContentType).Failure,
              HttpFailure::BadAddress);
}

TEST(ClubRequests, TheWaitHookRunsOncePerRequest)
{
    TestClubServer server;
    server.Answer("/account", "$1");
    int begun = 0;
    int ended = 0;
    // The hooks are global and refer to the two local counters.
    SetRequestBusyHooks({[&] { ++begun; }, [&] { ++ended; }});
    HttpClient http;
    ReadMemberCount(http, server.Address("/account"));
    ReadMemberCount(http, server.Address("/account"));
    // Must run before the counters go out of scope, or a request in a later test would write
    // through dead references. An ASSERT between the two calls could leave the test early and skip
    // it.
    SetRequestBusyHooks({});
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(ended, 2);
}
