// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Moderation: mutes, bans and the word list set by the admin tool while two club processes serve
// one database, and the rules they rest on.

#include "server/tests/ClubProcess.h"

#include "core/AnsiText.h"
#include "online/ChatRoom.h"
#include "server/ClubModeration.h"
#include "server/ClubStore.h"

#include <gtest/gtest.h>


#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace vexil;
using namespace vexil::test;

namespace {

// The admin tool on the club's database, as the operator "moderator".
AdminRun Admin(const ClubProcess &club, const QStringList &args)
{
    return RunClubAdmin(club, QStringList{QStringLiteral("--as"), QStringLiteral("moderator")} + args);
}

// A chat message as the game posts it, in its own code page.
std::string ChatPost(const QString &nick, const QString &text, const QString &city = QStringLiteral("Kazan"))
{
    return ("gid=100&nick=" + ToAnsi(nick) + "&city=" + ToAnsi(city) + "&country=1-001&score=1&R7=W&R8=4.2&R9=t&R10="
            + ToAnsi(text) + "*")
        .toStdString();
}

std::string Registration(const QString &nick, const QString &city)
{
    return ("nick=" + ToAnsi(nick) + "&pw=pw12&city=" + ToAnsi(city) + "&country1=Russia&country2=1-001&sex=W"
            "&email=someone@example.org&dater=15.12.2024&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0")
        .toStdString();
}

} // namespace

TEST(ClubModeration, DurationsWordsAndAddressesReadAsTheHostMeansThem)
{
    const long long minute = 60 * 1000;
    const struct {
        const char *text;
        std::optional<long long> ms;
    } durations[] = {
        {"30m", 30 * minute}, {"2h", 120 * minute}, {"7d", 7 * 24 * 60 * minute}, {"2w", 14 * 24 * 60 * minute},
        {"forever", club::Forever}, {"3650d", 3650LL * 24 * 60 * minute},
        {"0m", {}}, {"5", {}}, {"m", {}}, {"5x", {}}, {"-1h", {}}, {"1.5h", {}}, {"05m", {}}, {"", {}},
        {"99999w", {}}, {"Forever", {}}, {"2h ", {}},
    };
    for (const auto &d : durations)
        EXPECT_EQ(club::ParseDuration(d.text), d.ms) << '"' << d.text << '"';

    // Each pair folds to the same text, so a listed first one is found in the second.
    const struct {
        QString listed, written;
        bool found;
    } words[] = {
        {QStringLiteral("хрен"), QStringLiteral("XPEH"), true},               // Latin look-alikes
        {QStringLiteral("хрен"), QStringLiteral("x.p.e.h"), true},            // separators
        {QStringLiteral("хрен"), QStringLiteral("ну_хреееен_же"), true},      // doubled letters
        {QStringLiteral("ёлка"), QStringLiteral("ЕЛКА"), true},               // ё and case
        {QStringLiteral("зло"), QStringLiteral("3л0"), true},                 // digits
        {QStringLiteral("бот"), QStringLiteral("6o t"), true},
        {QStringLiteral("spam"), QStringLiteral("S-P-A-M!"), true},
        {QStringLiteral("spam"), QStringLiteral("ѕраm"), false},              // a letter the list does not fold
        {QStringLiteral("хрен"), QStringLiteral("хорошо"), false},
        {QStringLiteral("хрен"), QStringLiteral("хре"), false},
    };
    for (const auto &w : words)
        EXPECT_EQ(club::FoldForWords(w.written).contains(club::FoldForWords(w.listed)), w.found)
            << w.listed.toStdString() << " in " << w.written.toStdString() << " (folded "
            << club::FoldForWords(w.written).toStdString() << ")";

    const struct {
        const char *network;
        const char *text; // canonical; empty when refused
        std::vector<const char *> inside, outside;
    } networks[] = {
        {"203.0.113.7", "203.0.113.7", {"203.0.113.7", "::ffff:203.0.113.7"}, {"203.0.113.8", "::1"}},
        {"203.0.113.7/24", "203.0.113.0/24", {"203.0.113.0", "203.0.113.255"}, {"203.0.114.1", "2001:db8::1"}},
        {"10.0.0.0/8", "10.0.0.0/8", {"10.255.1.2"}, {"11.0.0.1"}},
        {"2001:DB8:0:0::1/32", "2001:db8::/32", {"2001:db8:ffff::5"}, {"2001:db9::1", "32.1.13.184"}},
        {"::1", "::1", {"::1"}, {"::2", "127.0.0.1"}},
        {"::ffff:192.0.2.0/120", "192.0.2.0/24", {"192.0.2.9"}, {"192.0.3.9"}},
        {"300.1.1.1", "", {}, {}},
        {"10.0.0.0/33", "", {}, {}},
        {"10.0.0.0/0", "", {}, {}},
        {"10.0.0.0/", "", {}, {}},
        {"10.0.0.0/8x", "", {}, {}},
        {"2001:db8::/129", "", {}, {}},
        {"club.example", "", {}, {}},
        {"", "", {}, {}},
    };
    for (const auto &n : networks) {
        std::string problem;
        const std::optional<club::Network> parsed = club::Network::Parse(n.network, &problem);
        ASSERT_EQ(parsed.has_value(), *n.text != '\0') << n.network << ": " << problem;
        if (!parsed) {
            EXPECT_FALSE(problem.empty()) << n.network;
            continue;
        }
        EXPECT_EQ(parsed->Text(), n.text);
        for (const char *address : n.inside)
            EXPECT_TRUE(parsed->Contains(address)) << address << " in " << n.network;
        for (const char *address : n.outside)
            EXPECT_FALSE(parsed->Contains(address)) << address << " in " << n.network;
    }
}

// What a process holds follows the database within its freshness, and mutes and bans end at
// their time without anyone lifting them. Times here are the club's clock, given.
TEST(ClubModeration, AProcessFollowsTheDatabaseAndEndsMutesAndBansOnTime)
{
    std::unique_ptr<PostgresDatabase> postgres;
    QTemporaryDir dir;
    std::string url = "sqlite:" + dir.filePath(QStringLiteral("club.db")).toStdString();
    if (OnPostgres()) {
        postgres = std::make_unique<PostgresDatabase>();
        ASSERT_TRUE(postgres->Ok());
        url = postgres->Url();
    }
    club::ClubStore store(url);
    club::Moderation moderation(store, 1000);
    const long long t0 = 1'000'000;
    EXPECT_FALSE(moderation.Muted("bob", t0));
    store.AddRestriction(club::Restriction::Kind::Mute, {0, "bob", "Bob", t0, t0 + 5000, 0, "spam", "test"});
    store.AddRestriction(club::Restriction::Kind::Ban, {0, "198.51.100.0/24", "198.51.100.0/24", t0, t0 + 8000, 0,
                                                        "abuse", "test"});
    ASSERT_TRUE(store.AddWord(club::FoldForWords(QStringLiteral("хрен")).toStdString(), {"хрен", t0, "test"}));
    const struct {
        long long at;
        bool muted, banned, word;
    } moments[] = {
        {t0 + 999, false, false, false}, // still what was read at t0
        {t0 + 1000, true, true, true},
        {t0 + 4999, true, true, true},
        {t0 + 5000, false, true, true}, // the mute ended
        {t0 + 8000, false, false, true}, // the ban too
    };
    for (const auto &m : moments) {
        EXPECT_EQ(moderation.Muted("bob", m.at), m.muted) << m.at - t0;
        EXPECT_FALSE(moderation.Muted("ann", m.at));
        EXPECT_EQ(moderation.Banned("198.51.100.77", m.at), m.banned) << m.at - t0;
        EXPECT_FALSE(moderation.Banned("198.51.101.77", m.at));
        EXPECT_EQ(moderation.HasListedWord(QStringLiteral("X P E H"), m.at), m.word) << m.at - t0;
    }
    // A lifted mute is history: gone for the process, kept for the member's record.
    store.AddRestriction(club::Restriction::Kind::Mute,
                         {0, "bob", "Bob", t0 + 9000, club::Forever, 0, "again", "test"});
    EXPECT_TRUE(moderation.Muted("bob", t0 + 10000));
    EXPECT_EQ(store.LiftRestrictions(club::Restriction::Kind::Mute, "bob", t0 + 10500), 1);
    EXPECT_FALSE(moderation.Muted("bob", t0 + 11500));
    EXPECT_EQ(store.Restrictions(club::Restriction::Kind::Mute, t0 + 11500, "bob").size(), 2u);
    EXPECT_TRUE(store.Restrictions(club::Restriction::Kind::Mute, t0 + 11500).empty());
}

// The host moderates with the admin tool while two processes serve the same club: every case
// runs its commands, then one request, sent to the process it names from the address it names,
// gets the answer it names. A process reads the moderation again when what it holds is a second
// old, so a change is in force for the next request a second after it was made.
TEST(ClubModeration, TheAdminToolModeratesEveryProcessOfARunningClub)
{
    ClubOptions options;
    options.ChatIntervalS = 15; // as a real club: a second message at once is too early
    ClubProcess first(options);
    ASSERT_TRUE(first.Ready()) << first.Log().constData();
    options.Database = first.StoreUrl();
    ClubProcess second(options);
    ASSERT_TRUE(second.Ready()) << second.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(first));

    const std::string tooEarly = "error"; // what the club answers a message sent too soon
    const auto changeSeen = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); };
    const std::string signIn = "nick=Ann&pw=pw12&label0=0";
    struct Case {
        const char *what;
        std::vector<QStringList> admin;
        int process; // 0 or 1
        const char *source;
        const char *path;
        std::string body;
        std::string answer;
        bool whole = true; // else the answer starts so
    };
    const Case cases[] = {
        {"a message goes in", {}, 0, "127.0.0.40", "/records", ChatPost("Kim", "first"), "$1"},
        {"the same player at once is too early", {}, 0, "127.0.0.40", "/records", ChatPost("Kim", "second"), tooEarly},
        {"a muted nick is refused as a message too early",
         {{"chat", "mute", "Bob", "2h", "spam", "in", "the", "chat"}}, 0, "127.0.0.41", "/records",
         ChatPost("Bob", "muted_one"), tooEarly},
        {"in any case and on the other process", {}, 1, "127.0.0.42", "/records", ChatPost("BOB", "muted_two"),
         tooEarly},
        {"others chat on", {}, 1, "127.0.0.43", "/records", ChatPost("Cat", "still_here"), "$1"},
        {"an unmuted nick chats again", {{"chat", "unmute", "bob"}}, 1, "127.0.0.44", "/records",
         ChatPost("Bob", "back"), "$1"},
        {"a listed word in disguise is refused", {{"words", "add", "хрен", "spam"}}, 0, "127.0.0.45", "/records",
         ChatPost("Dan", QStringLiteral("X.P.E.H_tebe")), tooEarly},
        {"with its letters doubled, on the other process", {}, 1, "127.0.0.46", "/records",
         ChatPost("Eve", QStringLiteral("хреееен_m8")), tooEarly},
        {"in the city the message carries", {}, 1, "127.0.0.47", "/records",
         ChatPost("Fay", QStringLiteral("hello_m9"), QStringLiteral("Хренов")), tooEarly},
        {"a message without one goes in", {}, 0, "127.0.0.48", "/records", ChatPost("Gus", QStringLiteral("хорошо")),
         "$1"},
        {"a new nick with a listed word is refused like a bad nick", {}, 0, "127.0.0.49", "/account",
         Registration(QStringLiteral("Xpeh1"), QStringLiteral("Kazan")), "error"},
        {"a new city with one too", {}, 1, "127.0.0.49", "/account",
         Registration(QStringLiteral("Hal"), QStringLiteral("Хренов")), "error"},
        {"a clean registration goes in", {}, 1, "127.0.0.49", "/account",
         Registration(QStringLiteral("Ivy"), QStringLiteral("Kazan")), "ok"},
        {"a word off the list is let through", {{"words", "remove", "XPEH"}}, 0, "127.0.0.50", "/records",
         ChatPost("Jon", QStringLiteral("хрен")), "$1"},
        {"a banned address cannot sign in", {{"ban", "address", "127.0.0.60", "1h", "abuse"}}, 0, "127.0.0.60",
         "/account", signIn, "no"},
        {"nor chat, on either process", {}, 1, "127.0.0.60", "/records", ChatPost("Kay", "from_a_ban"), tooEarly},
        {"nor read a table", {}, 0, "127.0.0.60", "/records", "gid=48", "$no*"},
        {"nor the member count", {}, 1, "127.0.0.60", "/account", "label1=1", "error"},
        {"nor the statistics", {}, 0, "127.0.0.60", "/stats", "gid=1", "$no*"},
        {"another address signs in", {}, 1, "127.0.0.61", "/account", signIn, "ok$", false},
        {"a banned network's addresses are refused", {{"ban", "address", "127.0.0.64/30", "forever", "a", "bot",
                                                       "farm"}},
         1, "127.0.0.67", "/account", signIn, "no"},
        {"the next address is not in it", {}, 0, "127.0.0.68", "/account", signIn, "ok$", false},
        {"an unbanned network is served again", {{"unban", "127.0.0.66/30"}}, 0, "127.0.0.65", "/account", signIn,
         "ok$", false},
        {"an unbanned address too", {{"unban", "address", "127.0.0.60"}}, 1, "127.0.0.60", "/account", signIn, "ok$",
         false},
    };
    const ClubProcess *processes[] = {&first, &second};
    for (const Case &c : cases) {
        for (const QStringList &command : c.admin) {
            const AdminRun run = Admin(first, command);
            ASSERT_EQ(run.Code, 0) << c.what << ": " << run.Err.toStdString();
        }
        if (!c.admin.empty())
            changeSeen();
        const std::string answer = PostToFrom(c.source, processes[c.process]->Port(), c.path, c.body);
        EXPECT_TRUE(c.whole ? answer == c.answer : answer.rfind(c.answer, 0) == 0) << c.what << ": " << answer;
    }
    // The refused messages are nowhere in the chat; the others are.
    const QString chat = Admin(first, {"chat", "list"}).Out;
    for (const char *text : {"first", "still_here", "back", "хрен"})
        EXPECT_TRUE(chat.contains(QString::fromUtf8(text))) << text << "\n" << chat.toStdString();
    for (const char *text : {"second", "muted_one", "muted_two", "tebe", "m8", "m9", "from_a_ban"})
        EXPECT_FALSE(chat.contains(QString::fromUtf8(text))) << text << "\n" << chat.toStdString();

    // A listed word keeps a member's profile as it was.
    TInfo14 clean, rude;
    clean.About = "Hello from Kazan";
    rude.About = "XPEH"; // listed again below
    ASSERT_EQ(Admin(first, {"words", "add", "хрен"}).Code, 0);
    ASSERT_TRUE(SaveProfile(ann.Http, first.Account(), "Ann", clean));
    changeSeen();
    EXPECT_FALSE(SaveProfile(ann.Http, second.Account(), "Ann", rude));
    EXPECT_EQ(ReadProfile(ann.Http, second.Account(), "Ann"), clean);

    // Each change is in the audit, newest first, with who made it and why.
    const QStringList audit = Admin(first, {"audit", "--limit", "3"}).Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(audit.size(), 3) << audit.join(u'\n').toStdString();
    EXPECT_TRUE(audit[0].contains(QStringLiteral("moderator (")) && audit[0].endsWith(QStringLiteral("words add хрен")))
        << audit[0].toStdString();
    EXPECT_TRUE(audit[1].endsWith(QStringLiteral("unban address 127.0.0.60"))) << audit[1].toStdString();
    const QString all = Admin(first, {"audit", "--limit", "100"}).Out;
    EXPECT_TRUE(all.contains(QStringLiteral("chat mute Bob 2h  (spam in the chat)"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ban address 127.0.0.64/30 forever  (a bot farm)"))) << all.toStdString();
    EXPECT_EQ(all.count(u'\n'), 9) << all.toStdString();
}

// The game's chat takes a mute's and a listed word's refusal as it takes a message sent too soon,
// and so tells the player the same: the club did not take the message.
TEST(ClubModeration, TheGameHearsAMuteOrAListedWordAsAMessageTooSoon)
{
    ClubOptions options;
    options.ChatIntervalS = 15;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    ASSERT_EQ(Admin(club, {"chat", "mute", "Bob", "1h", "spam"}).Code, 0);
    ASSERT_EQ(Admin(club, {"words", "add", "spam"}).Code, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // what the club holds is a second old
    HttpClient http;
    TChatRoom room(http, club.Records());
    ASSERT_TRUE(room.Read());
    const auto post = [&](const QByteArray &nick, const QByteArray &text) {
        return room.Post(nick, "Kazan", "1-001", 'W', "t", text);
    };
    // Nothing has gone in yet, so the first two are not too soon: the mute and the word refuse them.
    EXPECT_EQ(post("Bob", "hello"), TChatRoom::PostResult::Refused);
    EXPECT_EQ(post("Cat", "cheap_S.P.A.M"), TChatRoom::PostResult::Refused);
    EXPECT_EQ(post("Cat", "hello"), TChatRoom::PostResult::Posted);
    EXPECT_EQ(post("Dan", "hello_again"), TChatRoom::PostResult::Refused) << "too soon from this address";
}

// A member's page for the host: what the club knows, never the secrets, with the mutes.
TEST(ClubModeration, AMemberIsShownWithSessionsLedgerAndMutesButNoSecrets)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    TInfo14 profile;
    profile.About = "Flags since 1999";
    profile.EMailO = "ann.public@example.org";
    ASSERT_TRUE(SaveProfile(ann.Http, club.Account(), "Ann", profile));
    ASSERT_TRUE(MakeBonusDue(club, "Ann", 25));
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    ASSERT_EQ(Admin(club, {"chat", "mute", "ann", "30m", "shouting"}).Code, 0);
    ASSERT_EQ(Admin(club, {"chat", "unmute", "Ann", "calmer", "now"}).Code, 0);
    ASSERT_EQ(Admin(club, {"chat", "mute", "Ann", "forever", "again"}).Code, 0);

    const AdminRun shown = Admin(club, {"members", "show", "ANN"});
    ASSERT_EQ(shown.Code, 0) << shown.Err.toStdString();
    const QString &page = shown.Out;
    for (const char *part : {"nick:      Ann", "city:      Kazan", "e-mail:    a***@example.org",
                             "ZuMs:      25 (ledger total 25 in 1 lines)", "sessions:  1 active, the latest ends",
                             "about: Flags since 1999", "e-mail: a***@example.org", "forever", "by moderator",
                             ": again", ": shouting  (lifted"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part << "\n" << page.toStdString();
    for (const char *secret : {"ann@example.org", "ann.public@", "argon2", "pw12"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(secret))) << secret << "\n" << page.toStdString();
    EXPECT_TRUE(Admin(club, {"chat", "mutes"}).Out.contains(QStringLiteral("Ann"))) << "the mute in force is listed";
    EXPECT_TRUE(Admin(club, {"audit"}).Out.contains(QStringLiteral("chat unmute Ann  (calmer now)")));
}

// What the host types wrong is said, changes nothing and ends with a failure.
TEST(ClubModeration, BadAdminInputIsRefusedClearly)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const struct {
        QStringList command;
        const char *said;
    } cases[] = {
        {{"chat", "mute", "Bob", "5x", "spam"}, "is no duration"},
        {{"chat", "mute", "Bob", "0m", "spam"}, "is no duration"},
        {{"chat", "mute", "Bob", "2h"}, "unknown or incomplete command"},
        {{"chat", "mute", "a b", "2h", "spam"}, "is not a nick"},
        {{"chat", "mute", "Bob", "2h", "two\nlines"}, "give a reason"},
        {{"chat", "unmute", "Zed"}, "Zed is not muted"},
        {{"ban", "address", "300.1.1.1", "1h", "x"}, "is not an IPv4 or IPv6 address"},
        {{"ban", "address", "10.0.0.0/33", "1h", "x"}, "at most 32 bits"},
        {{"ban", "address", "0.0.0.0/0", "1h", "x"}, "every address"},
        {{"ban", "address", "10.0.0.1", "soon", "x"}, "is no duration"},
        {{"unban", "10.9.9.9"}, "10.9.9.9 is not banned"},
        {{"words", "add", "x"}, "2 to 40 letters"},
        {{"words", "add", "._."}, "2 to 40 letters"},
        {{"words", "remove", "абв"}, "is not on the list"},
        {{"audit", "--limit", "0"}, "--limit takes a number"},
        {{"audit", "--limit", "5x"}, "--limit takes a number"},
        {{"members", "show", "Nobody"}, "there is no member Nobody"},
    };
    for (const auto &c : cases) {
        const AdminRun run = Admin(club, c.command);
        EXPECT_NE(run.Code, 0) << c.command.join(u' ').toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << c.command.join(u' ').toStdString() << ": "
                                                                   << run.Err.toStdString();
    }
    ASSERT_EQ(Admin(club, {"words", "add", "spam"}).Code, 0);
    const AdminRun twice = Admin(club, {"words", "add", "S.P.A.M"});
    EXPECT_NE(twice.Code, 0);
    EXPECT_TRUE(twice.Err.contains(QStringLiteral("listed already"))) << twice.Err.toStdString();
    EXPECT_TRUE(Admin(club, {"chat", "mutes"}).Out.isEmpty());
    EXPECT_TRUE(Admin(club, {"bans"}).Out.isEmpty());
    // A list of words of which one was taken is a change, and noted as one.
    const AdminRun partly = Admin(club, {"words", "add", "x", "scam"});
    EXPECT_NE(partly.Code, 0);
    EXPECT_TRUE(Admin(club, {"words", "list"}).Out.contains(QStringLiteral("scam")));
    const QStringList audit = Admin(club, {"audit"}).Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(audit.size(), 2) << "only the changes that were made: " << audit.join(u'\n').toStdString();
    EXPECT_TRUE(audit[0].endsWith(QStringLiteral("words add x scam"))) << audit[0].toStdString();
    EXPECT_TRUE(audit[1].endsWith(QStringLiteral("words add spam"))) << audit[1].toStdString();
}
