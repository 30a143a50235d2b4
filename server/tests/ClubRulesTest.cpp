// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's own rules, each with the case a careless server gets wrong.

#include "server/tests/ClubProcess.h"

#include "core/AnsiText.h"
#include "online/AnswerScans.h"
#include "online/RequestBodies.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <vector>
#include <atomic>
#include <optional>
#include <functional>

using namespace vexil;
using namespace vexil::test;

namespace {

// The source literals are UTF-8, while the club's fields are compared as the bytes ToAnsi yields,
// so Cyrillic text passes through here both when it is sent and when it is expected back.
QByteArray Ansi(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8));
}

// A member with a place-1 bonus in hand: 25 ZuMs, earned the only way there is.
void EarnTwentyFive(Player &p, const ClubProcess &club)
{
    // The player must have joined already, and 100 must take place 1 on this club's table, or
    // there is no bonus of 25 to claim. A failed ASSERT leaves this helper alone: the calling test
    // runs on, and its balance checks fail next.
    ASSERT_EQ(PostRated(p, club, 100), 1);
    ASSERT_TRUE(AddToBalance(p.Http, club.Account(), p.User.Nick, 25));
}

QByteArray RawPost(const ClubProcess &club, const QString &script, const QByteArray &body)
{
    // A fresh client for each call carries no session, so these posts count as a stranger's. The
    // text "<failed>" keeps a lost connection apart from the club's own answers, such as "no",
    // "error" or an empty body.
    HttpClient http;
    const HttpAnswer answer = http.Post(script, body, FormContentType);
    return answer.Ok() ? answer.Body : QByteArray("<failed>");
}

} // namespace

// A transfer is two requests from the sender's session: a credit to the recipient's nick, then a
// debit of the same amount from the sender's own. A positive amount to one's own nick is instead
// the claim of a bonus. The refused rows break one of these rules at a time, starting from 25 ZuMs
// with Ann and none with Bob.
TEST(ClubRules, TransfersNeedTheSendersSessionACoveredAmountAndARealRecipient)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    EarnTwentyFive(ann, club);

    HttpClient stranger; // never signed in: no session
    struct Case {
        const char *what;
        // Points at a client that lives in the test body. The row borrows it, so Ann's and Bob's
        // clients bring the sessions they got when joining.
        HttpClient *http;
        QByteArray nick;
        qint32 amount;
    };
    // The amounts sit close to the limits: 26 is one more than Ann's 25, and 0 is the value
    // between a credit and a debit. "Ann", -5 has the form of a valid debit and fails because no
    // credit came before it.
    const Case refused[] = {
        {"no session", &stranger, "Bob", 5},
        {"no session, minting for oneself", &stranger, "Ann", 25},
        {"unknown recipient", &ann.Http, "Nobody", 5},
        {"SQL in the recipient", &ann.Http, "Bob' OR '1'='1", 5},
        {"more than the balance", &ann.Http, "Bob", 26},
        {"taking from another member", &ann.Http, "Bob", -5},
        {"a debit with no transfer before it", &ann.Http, "Ann", -5},
        {"an empty transfer", &ann.Http, "Bob", 0},
        {"a bonus never earned", &bob.Http, "Bob", 10},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(AddToBalance(*c.http, club.Account(), c.nick, c.amount)) << c.what;
    // One look after the whole loop covers the rows together: a request that was answered with a
    // refusal but still moved ZuMs would show here as something other than 25 and 0.
    EXPECT_EQ(ann.Balance(club), 25);
    EXPECT_EQ(bob.Balance(club), 0);

    // The whole balance may go; then nothing more.
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "bob", 25));
    // The credit just before names "bob" in lower case, and Bob's balance is expected to grow by
    // it, so nicks match without regard to case. This debit finishes that transfer: 25 - 25 leaves
    // 0.
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", -25));
    // With 0 left, even the smallest amount is more than the balance.
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Bob", 1));
    EXPECT_EQ(ann.Balance(club), 0);
    EXPECT_EQ(bob.Balance(club), 25);
}

// PostRated returns the place the result took, and the bonus follows from that place. The claim
// must name the exact amount due, and a successful claim uses it up.
TEST(ClubRules, ABonusIsOnlyWhatTheLastRatedPostEarned)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    // Bob has to post first: his 99 holds place 1, so Ann's 95 comes second and earns 10. In the
    // other order her result would have met an empty table.
    ASSERT_EQ(PostRated(bob, club, 99), 1);
    ASSERT_EQ(PostRated(ann, club, 95), 2);
    // A claim for the wrong amount is refused without using up the bonus, which is why the claim
    // for 10 that follows still succeeds.
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Ann", 25)) << "place 2 earns 10, not 25";
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 10));
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Ann", 10)) << "once";
    EXPECT_EQ(ann.Balance(club), 10);
    // A rated post needs the member's own session: no one posts (and earns) for another.
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Bob", "Kazan", "Russia", 100, "M", "#", "#"), -1);
    // Here the nick is a real member's and the score is in range, so the missing session is what
    // has to cause the refusal.
    HttpClient stranger;
    EXPECT_EQ(PostRecord(stranger, club.Records(), 348, "Ann", "Kazan", "Russia", 100, "W", "#", "#"), -1);
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 101, "W", "#", "#"), -1)
        << "no cycle scores above 100";
}

// Eight games of one member transfer at once: only what the balance covers goes through.
TEST(ClubRules, SimultaneousTransfersNeverOverdraw)
{
    // Ann holds 25 and each game sends 10, so two transfers fit (20) and a third would need 30. A
    // club that read the balance and wrote it back in separate, unguarded steps could let several
    // games pass on the same 25.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club)); // signed in: only his own session reads his balance
    EarnTwentyFive(ann, club);

    constexpr int Games = 8;
    std::vector<std::unique_ptr<Player>> games;
    for (int i = 0; i < Games; ++i) {
        // Each game signs in for itself and so has its own client and session. Sharing one session
        // would blur the count, since an equal credit repeated before its debit may be answered
        // "ok" as the same transfer.
        games.push_back(std::make_unique<Player>("Ann", "pw12"));
        // Signing in happens before a thread exists. An ASSERT that returned from the test with
        // unjoined threads would end the whole program, and slow sign-ins inside the threads would
        // spread out the requests that should collide.
        ASSERT_TRUE(games.back()->SignIn(club));
    }
    std::atomic<int> credited{0}, debited{0};
    // The starting gate: the threads spin on it until all eight exist, so that their credits reach
    // the club close together.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < Games; ++i) {
        // The index is captured by value because the loop changes it while threads are starting.
        // The rest is captured by reference, which holds because the threads are joined before
        // those locals go away.
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            Player &g = *games[i];
            // The debit is sent just after a credit that was accepted, as a game does it. A
            // refused game sends nothing more, so equal counts of credits and debits mean that no
            // transfer was left half done.
            if (AddToBalance(g.Http, club.Account(), "Bob", 10)) {
                ++credited;
                if (AddToBalance(g.Http, club.Account(), "Ann", -10))
                    ++debited;
            }
        });
    }
    go = true;
    for (std::thread &t : threads)
        t.join();
    // Worked through: 25 / 10 gives 2 whole transfers, so Ann keeps 25 - 20 = 5 and Bob gets 20.
    // The sum is still 25, so nothing was created or lost.
    EXPECT_EQ(credited, 2);
    EXPECT_EQ(debited, 2);
    EXPECT_EQ(ann.Balance(club), 5);
    EXPECT_EQ(bob.Balance(club), 20);
}

// Writing a profile needs its member's session, while reading is open to others: Bob's client
// reads Ann's profile back here.
TEST(ClubRules, OnlyTheMemberSavesTheirProfile)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    TInfo14 mine;
    mine.About = "Ann's own words";
    ASSERT_TRUE(SaveProfile(ann.Http, club.Account(), "Ann", mine));
    TInfo14 forged;
    forged.About = "hacked";
    EXPECT_FALSE(SaveProfile(bob.Http, club.Account(), "Ann", forged));
    HttpClient stranger;
    EXPECT_FALSE(SaveProfile(stranger, club.Account(), "Ann", forged));
    // Comparing the whole profile with what Ann saved shows that neither forged attempt changed a
    // field, beyond having been answered with a refusal.
    EXPECT_EQ(ReadProfile(bob.Http, club.Account(), "Ann"), mine);
    TInfo14 tooLong;
    // 21 characters is one past the limit. The save comes from Ann's own session, so the length is
    // the one thing left to refuse.
    tooLong.Name1 = QByteArray(21, 'x');
    EXPECT_FALSE(SaveProfile(ann.Http, club.Account(), "Ann", tooLong)) << "the editor's limit is 20";
    EXPECT_EQ(RawPost(club, club.Account(), "nick=Nobody&labelinforead=0"), "no") << "no member, no profile";
}

// The letters "no" in the member's own data are data, not a refusal.
TEST(ClubRules, NoInACityIsNotARefusal)
{
    // The game recognises answers by scanning for pairs of letters such as "no". City, address and
    // profile text here contain that pair, so a scan that looked through the data as well would
    // take a good answer for a refusal.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player nora("Nora", "pw12", "Novosibirsk");
    nora.User.EMail = "nora@no.example";
    ASSERT_EQ(nora.Register(club), 0);
    TZuMUser read;
    ASSERT_TRUE(SignIn(nora.Http, club.Account(), "Nora", "pw12", read));
    EXPECT_EQ(read.City, "Novosibirsk");
    EXPECT_EQ(read.EMail, "nora@no.example");
    // This text begins with the very letters of a refusal, the hardest place for a reader that
    // looks at the start of an answer.
    TInfo14 info;
    info.About = "no, nothing, none";
    ASSERT_TRUE(SaveProfile(nora.Http, club.Account(), "Nora", info));
    EXPECT_EQ(ReadProfile(nora.Http, club.Account(), "Nora").About, info.About);
    EXPECT_EQ(nora.Balance(club), 0);
    // The club is new, so 93 takes place 1. The own-records answer that follows carries the city
    // once more, through a different script and a different reader.
    ASSERT_EQ(PostRated(nora, club, 93), 1);
    TZuMRecordTable own;
    ASSERT_TRUE(ReadOwnRecords(nora.Http, club.Records(), 348, "Nora", "Novosibirsk", own));
    EXPECT_EQ(own[0].City, "Novosibirsk");
}

// SQL metacharacters and Cyrillic in every free text, stored and read back unchanged.
TEST(ClubRules, EveryTextRoundTripsUnchanged)
{
    // Several layers can each spoil a text: the form encoding (% & = +), the database statement
    // (quotes, semicolon, --, _ and %) and the ANSI conversion (Cyrillic). Each text is therefore
    // written through one request and compared after another has read it back.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const QByteArray nasty = Ansi("'; DROP TABLE members; -- \"Ж\" 100% _x_ \\ ?");
    Player ivan("I(v)a.-_!,?@", "p'w'", Ansi("Санкт-Петербург"));
    // Register answers 0 for a new member and 2 for a refusal. This refusal must store nothing, as
    // the same nick registers a few lines on with an allowed password.
    EXPECT_EQ(ivan.Register(club), 2) << "a quote is outside the password rule";
    ivan.User.Pw = "p(w)!,.?@_-";
    ivan.User.EMail = "i(v)an@x.ru";
    ASSERT_EQ(ivan.Register(club), 0);
    TZuMUser read;
    ASSERT_TRUE(SignIn(ivan.Http, club.Account(), ivan.User.Nick, ivan.User.Pw, read));
    EXPECT_EQ(read.City, Ansi("Санкт-Петербург"));
    EXPECT_EQ(read.EMail, "i(v)an@x.ru");

    TInfo14 info;
    // Pointers to members let one loop fill the fields, so a field added to the profile has to be
    // added to this list to be covered.
    QByteArray TInfo14::*const fields[] = {&TInfo14::Name1, &TInfo14::Name2, &TInfo14::About, &TInfo14::Telephone,
        &TInfo14::EMailO, &TInfo14::WebSite, &TInfo14::Skype, &TInfo14::OK, &TInfo14::VK, &TInfo14::Telegram,
        &TInfo14::FaceBook, &TInfo14::Twitter, &TInfo14::Instagramm, &TInfo14::YouTube};
    int i = 0;
    // The running number, 0 to 13, gives each field a different value. With equal values, two
    // fields swapped on the way to the database and back would go unnoticed. The cut at 20 keeps
    // to the length limit of the editor.
    for (QByteArray TInfo14::*field : fields)
        info.*field = (Ansi("Ж'") + QByteArray::number(i++) + "\";--%&=+").left(20);
    // Replaces the loop's value for About. This text is longer than 20 characters, so About is not
    // held to the short limit that a name is.
    info.About = nasty;
    ASSERT_TRUE(SaveProfile(ivan.Http, club.Account(), ivan.User.Nick, info));
    EXPECT_EQ(ReadProfile(ivan.Http, club.Account(), ivan.User.Nick), info);

    // Written with underscores and without $ * ~ #, because the club turns a space into an
    // underscore and takes those four out. A text with them would come back changed, as
    // StoredTextsCannotBreakTheAnswerForms expects.
    const QByteArray chatText = Ansi("Привет,_'quoted';--_%_&_=_+_\\");
    ASSERT_EQ(PostRecord(ivan.Http, club.Records(), 100, Ansi("Иван"), Ansi("Омск"), "1-001", 1, "M",
                         "10:00:00_15.12.2024_Vexil", chatText),
              1);
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(ivan.Http, club.Records(), 100, chat));
    EXPECT_EQ(chat[0].Nick, Ansi("Иван"));
    EXPECT_EQ(chat[0].City, Ansi("Омск"));
    EXPECT_EQ(chat[0].R10, chatText);
    // The nick here is not the one that registered: table 48 takes a result without its member's
    // session, unlike the rated table 348. The 1 that comes back is the place.
    ASSERT_EQ(PostRecord(ivan.Http, club.Records(), 48, Ansi("Иван"), Ansi("Омск"), "1-001", 91, "M", "#", "#"), 1);
    TZuMRecordTable own;
    ASSERT_TRUE(ReadOwnRecords(ivan.Http, club.Records(), 48, Ansi("Иван"), Ansi("Омск"), own));
    EXPECT_EQ(own[0].Score, 91);
    // Stat4 gives back the nick sent with the like, so this takes Cyrillic through the statistics
    // script as well, the third of the three scripts.
    EXPECT_TRUE(PostLike(ivan.Http, club.Stats(), 48, 1, Ansi("Ёжик")));
    TZuMStat stat;
    ASSERT_TRUE(ReadStats(ivan.Http, club.Stats(), 48, stat));
    EXPECT_EQ(stat.Stat4, Ansi("Ёжик"));
    EXPECT_EQ(ReadMemberCount(ivan.Http, club.Account()), 1) << "the members table is still there";
}

// Separators in a text would break the answer the game scans: they are taken out on the way in.
TEST(ClubRules, StoredTextsCannotBreakTheAnswerForms)
{
    // In "a$b*c~d#e f" the four signs $ * ~ # are dropped and the space becomes an underscore,
    // which leaves "abcde_f". A sign left in would read as the end of a field or row and shift
    // what follows it.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    HttpClient http;
    ASSERT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "10:00:00_1.1.2025_Vexil",
                         "a$b*c~d#e f"),
              1);
    ASSERT_EQ(PostRecord(http, club.Records(), 100, "Bob", "Omsk", "1-001", 1, "M", "t", "next"), 1);
    TZuMRecordTable chat;
    // The chat is read newest first, so Bob's later message is row 0 and Ann's cleaned one is row
    // 1.
    ASSERT_TRUE(ReadTopRecords(http, club.Records(), 100, chat));
    EXPECT_EQ(chat[0].R10, "next");
    EXPECT_EQ(chat[1].R10, "abcde_f");
    // In the chat table Score holds the message's running number, given by the club and not taken
    // from the post. Ann's was the first message, hence 1.
    EXPECT_EQ(chat[1].Score, 1);
    // 81 and 80 characters stand on either side of the limit. A message that is too long is
    // refused whole, not cut to fit.
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", QByteArray(81, 'x')), -1)
        << "a chat message is at most 80 characters";
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", QByteArray(80, 'x')), 1)
        << "the newest message is always first";
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "9-999", 1, "W", "t", "x"), -1)
        << "an unknown country code";
}

// Either match is enough to hold a message back: the second post repeats the nick, and the third
// has a new nick from the same address.
TEST(ClubRules, OneChatMessageEveryFifteenSecondsPerSenderOrAddress)
{
    // The values are positional: the second is the chat pause in seconds and the third the number
    // of sign-in failures allowed. A field inserted before them in ClubOptions would silently
    // change what this test asks for.
    ClubProcess club(ClubOptions{false, 15, 10});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    HttpClient http;
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", "first"), 1);
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", "second"), -1);
    EXPECT_EQ(PostRecord(http, club.Records(), 100, "Bob", "Omsk", "1-001", 1, "M", "t", "same address"), -1);
    // The refused messages must also be absent from the table; the count of 1 is the first message
    // alone.
    EXPECT_EQ(ReadRecordCount(http, club.Records(), 100), 1);
}

TEST(ClubRules, WrongPasswordsFailGameRecordsAndRepeatedOnesLockTheNick)
{
    // No chat pause, and a limit of 3 failures, so that a handful of guesses reaches it.
    ClubProcess club(ClubOptions{false, 0, 3});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    TZuMGame game;
    EXPECT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", game));
    EXPECT_FALSE(ReadGameRecord(ann.Http, club.Account(), "Ann", "wrong", game)) << "a failure, not zeros";
    // The guesses come through reading a record, writing one and signing in. No single operation
    // is refused three times here, so the lock that follows depends on failures of different
    // operations adding up.
    HttpClient guesser; // no session: from the same address
    EXPECT_FALSE(ReadGameRecord(guesser, club.Account(), "Ann", "wrong", game));
    EXPECT_FALSE(WriteGameRecord(guesser, club.Account(), "Ann", "wrong", game));
    TZuMUser read;
    EXPECT_FALSE(SignIn(guesser, club.Account(), "Ann", "wrong", read));
    // Three refusals in a minute from this address: now even the right password is answered "no".
    EXPECT_FALSE(SignIn(guesser, club.Account(), "Ann", "pw12", read));
    // A new client with no history gets the same "no", so the hold does not belong to the
    // connection or client that made the guesses.
    EXPECT_EQ(RawPost(club, club.Account(), "nick=Ann&pw=pw12&label0=0"), "no");
    // The member's own session is not held by the guesses: her game's records still go.
    EXPECT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", game));
    // Playing a cycle means many record writes in a row, all made while the guesser is held. If
    // her session did not exempt her, someone else's guesses could stop her game from being saved.
    EXPECT_TRUE(PlayRatedCycle(ann, club, 92)) << "saving a game with her session";
}

// Each row breaks one limit on a record's numbers, sent with the right password from the member's
// own session, so that the numbers are what is refused.
TEST(ClubRules, ImplausibleGameRecordsAreRefused)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    struct Case {
        const char *what;
        // The order matters, as the rows are filled by position: cycles started, best score,
        // cycles finished, last checkpoint, points so far.
        qint32 kon, best, ses, konl, score;
    };
    const Case cases[] = {
        {"two cycles started at once", 2, 0, 0, 0, 0},
        {"a best above 100", 1, 101, 0, 0, 0},
        {"more finished than started", 1, 0, 2, 0, 0},
        {"a checkpoint past puzzle 100", 1, 0, 0, 101, 0},
        {"more right than played", 1, 0, 0, 10, 11},
    };
    for (const Case &c : cases) {
        TZuMGame g;
        g.Kon = c.kon;
        g.Best = c.best;
        g.Sessions = c.ses;
        g.KonL = c.konl;
        g.Score = c.score;
        EXPECT_FALSE(WriteGameRecord(ann.Http, club.Account(), "Ann", "pw12", g)) << c.what;
    }
    TZuMGame read;
    ASSERT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", read));
    // The rows asked for Kon 1 or 2. A 0 afterwards shows that no refused record was stored, even
    // in part.
    EXPECT_EQ(read.Kon, 0);
}

// Nothing a broken or hostile post says is stored, and the answer holds no letters a scan reads.
TEST(ClubRules, BadPostsGetAnErrorTextAndStoreNothing)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // The base that several rows spoil in one place each, so that an "error" points at that one
    // change.
    const QByteArray registration =
        "nick=Ann&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=a@b.c&dater=1.1.2025"
        "&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0";
    // The padding alone is 70 * 1024 = 71680 bytes, past the limit of 65536, while the
    // registration in front of it is left as it was.
    const QByteArray huge = registration + "&pad=" + QByteArray(70 * 1024, 'x');
    struct Case {
        const char *what;
        QString script;
        QByteArray body;
    };
    // replace() changes the array it is called on, so the rows work on copies and the base stays
    // intact for the next. In "%G1" the G is no hex digit, and "1x" starts like a number but does
    // not end like one.
    const Case cases[] = {
        {"over 64 KiB", club.Account(), huge},
        {"unknown operation", club.Account(), "hello=1"},
        {"broken escape", club.Account(), registration + "&x=%G1"},
        {"not pairs", club.Records(), "gid"},
        {"unknown table", club.Records(), "gid=7&nick=a&city=bb&country=1-001&score=1&R7=M&R8=4.2&R9=%23&R10=%23*"},
        {"a number that is not one", club.Stats(), "gid=48&stat1=1x&stat2=0"},
        {"a start counted twice", club.Stats(), "gid=48&stat1=2&stat2=0"},
        {"the balance set at registration", club.Account(), QByteArray(registration).replace("R04=0", "R04=x")},
        {"a country code that is no country", club.Account(), QByteArray(registration).replace("1-001", "7-001")},
        {"a space in the nick", club.Account(), QByteArray(registration).replace("nick=Ann", "nick=A n")},
    };
    for (const Case &c : cases) {
        const QByteArray answer = RawPost(club, c.script, c.body);
        EXPECT_EQ(answer, "error") << c.what;
        // The game looks for these letter pairs to tell success from refusal. The word "error"
        // contains none of them, so a game cannot mistake it for either.
        EXPECT_FALSE(HasPair(answer, 'o', 'k') || HasPair(answer, 'i', 's') || HasPair(answer, 'n', 'o')) << c.what;
    }
    HttpClient http;
    // Five of the rows were spoiled registrations, and none may leave a member behind. The
    // statistics and the table checked next cover the rows sent to the other two scripts in the
    // same way.
    EXPECT_EQ(ReadMemberCount(http, club.Account()), 0);
    TZuMStat stat;
    ASSERT_TRUE(ReadStats(http, club.Stats(), 48, stat));
    EXPECT_EQ(stat.Stat1, 0);
    EXPECT_EQ(ReadRecordCount(http, club.Records(), 7), 0);
}

// Many games chatting at once: every message is stored, and no two share a number.
TEST(ClubRules, SimultaneousChatMessagesAreAllKeptWithTheirOwnNumbers)
{
    // Numbering by "highest so far plus one" breaks when two posts read the same highest number.
    // Twelve clients sending five messages each, 60 in all, give such overlaps many chances.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    constexpr int Games = 12, Messages = 5;
    std::atomic<int> placed{0};
    std::vector<std::thread> threads;
    for (int g = 0; g < Games; ++g) {
        threads.emplace_back([&, g] {
            // One client per thread, so the posts travel side by side and no client is shared
            // between threads.
            HttpClient http;
            const QByteArray nick = "P" + QByteArray::number(g);
            for (int m = 0; m < Messages; ++m)
                if (PostRecord(http, club.Records(), 100, nick, "Omsk", "1-001", 1, "M", "t", "m" + QByteArray::number(m)) == 1)
                    ++placed;
        });
    }
    for (std::thread &t : threads)
        t.join();
    // Counts the posts answered with 1, and the table must then hold just as many: a message that
    // was acknowledged but lost would show as a difference between the two checks.
    EXPECT_EQ(placed, Games * Messages);
    HttpClient http;
    EXPECT_EQ(ReadRecordCount(http, club.Records(), 100), Games * Messages);
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(http, club.Records(), 100, chat));
    // The newest ten of the 60 must carry 60, 59, ... down to 51. A number given twice or skipped
    // would break the run.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(chat[i].Score, Games * Messages - i) << "numbers run without gaps or repeats";
}

// The game's transfer is a credit to the recipient, then the debit it announces. A credit that
// reaches the club twice (its connection lost after the first was carried out) is one transfer:
// answered "ok" again, and nothing moves twice; a second transfer after the debit is a new one.
TEST(ClubRules, ATransferSentTwiceBeforeItsDebitIsPaidOnce)
{
    struct Case {
        const char *what;
        bool acrossProcesses; // the second credit arrives at another process of the club
    };
    const Case cases[] = {
        {"through one process", false},
        {"through two processes on one database", true},
    };
    for (const Case &c : cases) {
        // New processes for each row, so that balances start from nothing and the second row does
        // not inherit the transfers of the first.
        ClubProcess one;
        ASSERT_TRUE(one.Ready()) << one.Log().constData();
        ClubOptions shared;
        // The second process works on the first one's database, so the first must outlive it.
        // Declared earlier, it is destroyed later.
        shared.Database = one.StoreUrl();
        ClubProcess two(shared);
        ASSERT_TRUE(two.Ready()) << two.Log().constData();
        // Ann joins through the first process alone. When this is the second, it has to know both
        // her session and her unfinished transfer from the shared database, not from its own
        // memory.
        const ClubProcess &again = c.acrossProcesses ? two : one;
        Player ann("Ann", "pw12"), bob("Bob", "pw34");
        ASSERT_TRUE(ann.Join(one)) << c.what;
        ASSERT_TRUE(bob.Join(one)) << c.what;
        EarnTwentyFive(ann, one);

        EXPECT_TRUE(AddToBalance(ann.Http, one.Account(), "Bob", 7)) << c.what;
        EXPECT_TRUE(AddToBalance(ann.Http, again.Account(), "Bob", 7)) << c.what;
        EXPECT_TRUE(AddToBalance(ann.Http, one.Account(), "Ann", -7)) << c.what;
        // Two credits of 7 were answered "ok" but one was paid: 25 - 7 = 18 for Ann and 7 for Bob.
        // Paying both would have given Bob 14 already.
        EXPECT_EQ(ann.Balance(one), 18) << c.what;
        EXPECT_EQ(bob.Balance(one), 7) << c.what;

        // The same amount again, after the debit: a transfer of its own.
        EXPECT_TRUE(AddToBalance(ann.Http, again.Account(), "Bob", 7)) << c.what;
        // The earlier debit closed the first transfer, so this credit and debit make a second one.
        // A further debit finds no open transfer and is refused.
        EXPECT_TRUE(AddToBalance(ann.Http, again.Account(), "Ann", -7)) << c.what;
        EXPECT_FALSE(AddToBalance(ann.Http, one.Account(), "Ann", -7)) << c.what << ": one debit each";
        // After two transfers of 7, Ann has 25 - 14 = 11 and Bob has 14, still 25 together.
        EXPECT_EQ(ann.Balance(one), 11) << c.what;
        EXPECT_EQ(bob.Balance(one), 14) << c.what;
    }
}

// ZuMs come from rated cycles a member played: a rated result is posted once, with the score of a
// cycle the club saw start, pass its checkpoints in order and end, and the game record moves only
// the way a game moves it. The attack this stops: rated posts of 0, 1, ..., 100 and a bonus claimed
// after each, with no game played.
TEST(ClubRules, RatedResultsAndBonusesComeOnlyFromCyclesPlayed)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    // Scores at the bottom, near the top and at the top are refused alike, since what counts is a
    // finished cycle and not how likely the score looks. The claim after each shows that a refused
    // post leaves no bonus due.
    for (const int score : {0, 90, 100}) {
        EXPECT_EQ(PostRecord(bob.Http, club.Records(), 348, "Bob", "Kazan", "Russia", score, "M", "#", "#"), -1)
            << "a result of " << score << " with no cycle played";
        EXPECT_FALSE(AddToBalance(bob.Http, club.Account(), "Bob", 25));
    }
    EXPECT_EQ(bob.Balance(club), 0);

    // Half a cycle: started, saved at 5 and 10 with 4 and 9 points.
    const auto read = [&] {
        // EXPECT is used because ASSERT needs a function that returns nothing. If a read fails,
        // the test goes on with the record as it stands, and later checks fail too.
        TZuMGame g;
        EXPECT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", g));
        return g;
    };
    const auto write = [&](const TZuMGame &g) { return WriteGameRecord(ann.Http, club.Account(), "Ann", "pw12", g); };
    TZuMGame g = read();
    // Starting a cycle raises Kon by one, and Rating goes up to 1 with it. KonL and Score stay at
    // 0 until the first checkpoint.
    g.Kon = 1;
    g.Rating = 1;
    ASSERT_TRUE(write(g));
    // Checkpoints come every five puzzles, and a step may add at most five points: 0 to 4, then 4
    // to 9, which is five in five.
    for (const auto &[konl, score] : {std::pair{5, 4}, std::pair{10, 9}}) {
        g.KonL = konl;
        g.Score = score;
        ASSERT_TRUE(write(g)) << konl;
    }
    // The base of the refused changes: Kon 1, Rating 1, checkpoint 10 with 9 points.
    const TZuMGame saved = read();
    struct Case {
        const char *what;
        std::function<void(TZuMGame &)> change;
    };
    // The changes start from 10 puzzles and 9 points. At checkpoint 15, a score of 15 fits the
    // puzzles played but is 6 more than 9, while 16 is also more than the 15 puzzles. A step to 20
    // with 10 points fails for the checkpoint it leaves out.
    const Case refused[] = {
        {"two cycles begun at once", [](TZuMGame &r) { r.Kon += 2; r.KonL = r.Score = 0; }},
        {"a cycle begun over a saved one", [](TZuMGame &r) { r.Kon += 1; r.Rating = r.Kon; r.KonL = r.Score = 0; }},
        {"Kon back", [](TZuMGame &r) { r.Kon -= 1; }},
        {"a checkpoint skipped", [](TZuMGame &r) { r.KonL = 20; r.Score = 10; }},
        {"six points in five puzzles", [](TZuMGame &r) { r.KonL = 15; r.Score = 15; }},
        {"more points than puzzles", [](TZuMGame &r) { r.KonL = 15; r.Score = 16; }},
        {"a best score above 100", [](TZuMGame &r) { r.Best = 101; }},
        {"a rating changed within a cycle", [](TZuMGame &r) { r.Rating += 5; }},
        {"a cycle ended before its last checkpoint", [](TZuMGame &r) {
             // These are the numbers a proper end with 9 points would write: one more session,
             // Best 9, Rating 1 + 9 = 10, progress cleared. What makes it wrong is that the last
             // checkpoint saved is 10 and not 95.
             r.Sessions += 1; r.Best = 9; r.Rating += 9; r.KonL = r.Score = 0; }},
    };
    for (const Case &c : refused) {
        // Each change works on a copy of the saved record, so the rows do not build on one
        // another.
        TZuMGame attempt = saved;
        c.change(attempt);
        EXPECT_FALSE(write(attempt)) << c.what;
        const TZuMGame after = read();
        EXPECT_TRUE(after.Kon == saved.Kon && after.KonL == saved.KonL && after.Score == saved.Score
                    && after.Sessions == saved.Sessions && after.Best == saved.Best)
            << c.what << " changed the record";
    }

    // The checkpoints to 95 (with 59 points there), then ends that do not follow from them.
    g = saved;
    // The score grows by 5 a step, 14 at 15 and 19 at 20, reaches 59 at checkpoint 60 and stays
    // there to 95. No checkpoint is left out and no step gains more than five.
    for (int konl = 15; konl <= 95; konl += 5) {
        g.KonL = konl;
        g.Score = std::min(59, g.Score + 5);
        ASSERT_TRUE(write(g)) << konl;
    }
    // Writes the end of a cycle as a game would. It reads the record anew each time, so a refused
    // end leaves checkpoint 95 with 59 points in place for the next try.
    const auto end = [&](int score) {
        TZuMGame e = read();
        e.Sessions += 1;
        e.Best = std::max(e.Best, score);
        // For the first cycle, Kon is 1 and Rating is 1, so an end with 63 gives (1 * (1 - 1) +
        // 63) / 1 + 1 = 64, the value read back below.
        e.Rating = (e.Kon * (e.Rating - e.Kon) + score) / e.Kon + e.Kon;
        e.KonL = e.Score = 0;
        return write(e);
    };
    // From 59 points with five puzzles left, an end can lie between 59 and 64. 100 and 58 fall
    // outside on either side, and 63 is within.
    EXPECT_FALSE(end(100)) << "41 points in the last five puzzles";
    EXPECT_FALSE(end(58)) << "fewer points than at the last checkpoint";
    ASSERT_TRUE(end(63));
    EXPECT_EQ(read().Rating, 64);
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 90, "W", "#", "#"), -1)
        << "a score the cycle did not make";

    // A cycle played in full: its result is posted once and earns its bonus once.
    int played = 0;
    // Also reports the score the cycle made. The post that follows must carry exactly that score,
    // so it is checked before it is relied on.
    ASSERT_TRUE(PlayRatedCycle(ann, club, 95, &played));
    ASSERT_EQ(played, 95);
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 95, "W", "#", "#"), 1);
    // The same post once more: the cycle's one result has been used, so it is refused and no
    // second bonus falls due.
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 95, "W", "#", "#"), -1);
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    EXPECT_EQ(ann.Balance(club), 25);

    // No person plays 100 flags in a moment: a club that asks an hour refuses such an end.
    ClubOptions slow;
    // The least time a cycle must take, in seconds. The clubs in the other tests accept a cycle
    // played at once, so the hour has to be asked for here.
    slow.MinCycleS = 3600;
    ClubProcess patient(slow);
    ASSERT_TRUE(patient.Ready()) << patient.Log().constData();
    Player cid("Cid", "pw56");
    ASSERT_TRUE(cid.Join(patient));
    EXPECT_FALSE(PlayRatedCycle(cid, patient, 95)) << "a cycle ended at once";
    TZuMGame cids;
    ASSERT_TRUE(ReadGameRecord(cid.Http, patient.Account(), "Cid", "pw56", cids));
    EXPECT_EQ(cids.Sessions, 0);
    // The time limit applies to the end and not to the checkpoints. They were accepted up to 95,
    // and Sessions stays 0 because the cycle is still open.
    EXPECT_EQ(cids.KonL, 95) << "its checkpoints stand";
}

// The session cookie travels over https only when players reach the club over https, and each
// request that uses it sets it again, so a session lasts as long as its game plays.
TEST(ClubRules, TheSessionCookieIsSecureUnderHttpsAndRenewedOnUse)
{
    // The club is spoken to over plain http in both rows. What decides the Secure mark is the
    // public address it was given, since behind a proxy the club itself does not see the https
    // connection.
    struct Case {
        const char *what;
        std::string publicUrl;
        bool secure;
    };
    const Case cases[] = {
        {"a plain club", "", false},
        {"a club behind an https proxy", "https://club.example", true},
    };
    for (const Case &c : cases) {
        ClubOptions options;
        options.PublicUrl = c.publicUrl;
        ClubProcess club(options);
        ASSERT_TRUE(club.Ready()) << club.Log().constData();
        Player ann("Ann", "pw12");
        ASSERT_EQ(ann.Register(club), 0) << c.what;
        // A bare httplib client shows the raw headers and keeps no cookies of its own, so a
        // request here has a session only when the test puts the cookie in by hand.
        httplib::Client http("127.0.0.1", club.Port());
        const httplib::Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
        const auto signIn = http.Post("/account", form, "nick=Ann&pw=pw12&label0=0", "application/x-www-form-urlencoded");
        ASSERT_TRUE(signIn) << c.what;
        const std::string cookie = signIn->get_header_value("Set-Cookie");
        // rfind with position 0 asks whether the text starts with the given name.
        ASSERT_EQ(cookie.rfind("vexil_session=", 0), 0u) << c.what << ": " << cookie;
        EXPECT_EQ(cookie.find("; Secure") != std::string::npos, c.secure) << c.what << ": " << cookie;
        // The part before the first semicolon is the name and value, which is what a client sends
        // back. Attributes such as Secure and Max-Age come after it and are not returned.
        const std::string token = cookie.substr(0, cookie.find(';'));

        httplib::Headers withSession = {{"Cookie", token}};
        const auto save = http.Post("/account", withSession, "nick=Ann&labelinfosave=0&namei=Ann&name2=&about=&telephone=&emailo=&website=&skype=&ok=&vk="
                                    "&telegram=&facebook=&twitter=&instagramm=&youtube=",
                                    "application/x-www-form-urlencoded");
        ASSERT_TRUE(save) << c.what;
        EXPECT_EQ(save->body, "ok") << c.what;
        const std::string renewed = save->get_header_value("Set-Cookie");
        // Renewal must keep the same token: a changed one would turn away a game that still sends
        // the old cookie.
        EXPECT_EQ(renewed.substr(0, renewed.find(';')), token) << c.what << ": the same session, set anew";
        // Max-Age counts from the moment the cookie is received, so setting it again moves the end
        // of the session forward.
        EXPECT_NE(renewed.find("Max-Age="), std::string::npos) << c.what;
        EXPECT_EQ(renewed.find("; Secure") != std::string::npos, c.secure) << c.what;

        const auto stranger = http.Post("/account", "label1=0", "application/x-www-form-urlencoded");
        ASSERT_TRUE(stranger);
        EXPECT_FALSE(stranger->has_header("Set-Cookie")) << c.what << ": no session, no cookie";
    }
}

// A balance is read by its member's own session only.
TEST(ClubRules, OnlyTheMembersOwnSessionReadsTheirBalance)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    // A bonus has to be due before Ann can claim it. With 25 in her balance, an answer of 0 could
    // not pass for the right one.
    ASSERT_TRUE(MakeBonusDue(club, "Ann", 25));
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    HttpClient stranger;
    struct Case {
        const char *what;
        HttpClient *http;
        // Empty stands for a refusal, which keeps it apart from a balance that was read and is 0.
        std::optional<qint32> read;
    };
    const Case cases[] = {
        {"her own session", &ann.Http, 25},
        {"no session", &stranger, std::nullopt},
        {"another member's session", &bob.Http, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadBalance(*c.http, club.Account(), "Ann"), c.read) << c.what;
    EXPECT_EQ(RawPost(club, club.Account(), "nick=Nobody&labelzumread=0"), "no");
}

// Guesses count before the slow password check, so a flood sent at once is held to the limit
// like guesses sent one by one; and guesses from one address hold that address, never the
// member at another.
TEST(ClubRules, GuessesAtOnceAreHeldToTheLimitAndNeverLockTheMemberOut)
{
    // 60 guesses are six times the limit. If failures were counted after the slow check, many of
    // them could be let in while the count still stood low.
    ClubProcess club; // 10 a minute
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));

    // 60 wrong passwords at once from 127.0.0.2, then the right one from there.
    std::vector<std::thread> flood;
    std::atomic<int> answered{0};
    for (int i = 0; i < 60; ++i)
        flood.emplace_back([&, i] {
            // Counts plain refusals only: a dropped connection, an error text or a successful
            // sign-in would leave the total under 60.
            if (SignInFrom("127.0.0.2", club.Port(), "Ann", "wrong" + std::to_string(i)) == "no")
                ++answered;
        });
    for (std::thread &t : flood)
        t.join();
    EXPECT_EQ(answered, 60);
    // A wrong password and a held address are both answered "no", so the flood alone does not show
    // the hold. The right password from the same address does.
    EXPECT_EQ(SignInFrom("127.0.0.2", club.Port(), "Ann", "pw12"), "no") << "the guesser got through";

    // The member, at her own address, signs in as always; her game goes on.
    TZuMUser read;
    EXPECT_TRUE(SignIn(ann.Http, club.Account(), "Ann", "pw12", read)) << "the guesses locked the member out";
    TZuMGame game;
    EXPECT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", game));
    EXPECT_EQ(SignInFrom("127.0.0.3", club.Port(), "Ann", "pw12").rfind("ok$", 0), 0u) << "from a third address";
}

// New members from one address are bounded; another address is not held by them.
TEST(ClubRules, RegistrationsFromOneAddressAreBounded)
{
    ClubOptions options;
    options.RegistrationsPerHour = 3;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    for (int i = 0; i < 3; ++i) {
        // A new player with a new client each time: what the registrations share is the address,
        // so that is what the limit has to count.
        Player p("Member" + QByteArray::number(i), "pw12");
        EXPECT_EQ(p.Register(club), 0) << i;
    }
    Player fourth("Member3", "pw12");
    EXPECT_EQ(fourth.Register(club), 2) << "a fourth member from the same address in the hour";
    HttpClient http;
    // The fourth was refused with 2 and must not be stored either, so the count stays at 3.
    EXPECT_EQ(ReadMemberCount(http, club.Account()), 3);
    // Written out as a raw form because this helper takes the address to send from. "ok" shows
    // that the count of three belongs to the first address and not to the club.
    EXPECT_EQ(PostFrom("127.0.0.2", club.Port(),
                       "nick=Member4&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=m4@example.org"
                       "&dater=15.12.2024&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0"),
              "ok")
        << "another address";
}
