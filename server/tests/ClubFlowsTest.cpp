// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's request sequences, end to end against a real club.

#include "server/tests/ClubProcess.h"

#include "core/AnsiText.h"
#include "online/AnswerScans.h"
#include "online/InfoPage.h"
#include "online/Offers.h"
#include "server/store/StoreBackend.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

using namespace vexil;
using namespace vexil::test;

namespace {

// Drives a running club through the client's own request helpers and checks the answers. Each test
// starts a private ClubProcess, stops at once if it is not ready, then posts and reads back
// through the account, records, statistics or information page addresses, so no state passes from
// one test to the next. Within a test the order of calls matters: places, balances and counts
// expected later build on the posts before them. Two tests also open the club's store directly,
// one to choose registration times and one to rebuild an older schema. Ansi turns UTF-8 literals
// into the game's 8-bit text, so that Cyrillic is compared byte for byte.
QByteArray Ansi(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8));
}

} // namespace

// Create an account, then the reads of the account dialog.
TEST(ClubFlows, RegisterSignInAndTheAccountDialogReads)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12", Ansi("Казань"), "1-001", 'W');
    // Register answers 0 for a new member and, as the second Player below shows, 1 for a nick
    // already taken.
    EXPECT_EQ(ann.Register(club), 0);
    EXPECT_EQ(ReadMemberCount(ann.Http, club.Account()), 1);

    TZuMUser read;
    ASSERT_TRUE(SignIn(ann.Http, club.Account(), "Ann", "pw12", read));
    EXPECT_EQ(read.City, Ansi("Казань"));
    EXPECT_EQ(read.Country1, "Russia");
    EXPECT_EQ(read.Country2, "1-001");
    EXPECT_EQ(read.Sex, 'W');
    EXPECT_EQ(read.EMail, "ann@example.org");
    EXPECT_EQ(read.DateR, "15.12.2024");
    EXPECT_EQ(read.R01, "xxx");
    EXPECT_EQ(read.R04, 0) << "a new member starts with no ZuMs, whatever the game proposed";

    TZuMGame game;
    // The read succeeds for a member who has played nothing: Kon is 0 and R2 is the "#"
    // placeholder, so a missing record is not reported as a failure.
    EXPECT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", game));
    EXPECT_EQ(game.Kon, 0);
    EXPECT_EQ(game.R2, "#");
    // The answer is the place the rating would take. With no rated member in the club even this
    // unplayed record's rating comes first.
    EXPECT_EQ(PostRating(ann.Http, club.Account(), game.Rating), 1);
    // A member who saved no profile reads as a default-constructed TInfo14.
    EXPECT_EQ(ReadProfile(ann.Http, club.Account(), "Ann"), TInfo14());
    TZuMTop10Table top;
    EXPECT_TRUE(ReadClubTop(ann.Http, club.Account(), top));
    EXPECT_EQ(top[0].Nick, "") << "no one has a rated record yet";

    // The same nick in other letters is the same member.
    Player again("ANN", "pw99");
    // The refused registration must leave Ann's account alone: her old password still signs in on
    // the next line, and the member count at the end is still 1.
    EXPECT_EQ(again.Register(club), 1);
    EXPECT_TRUE(SignIn(again.Http, club.Account(), "aNN", "pw12", read));
    EXPECT_FALSE(SignIn(again.Http, club.Account(), "Ann", "pw13", read));
    EXPECT_FALSE(SignIn(again.Http, club.Account(), "Nobody", "pw12", read));
    EXPECT_EQ(ReadMemberCount(ann.Http, club.Account()), 1);
}

// The club keeps its reads prepared between requests; none of them may hold on to what the
// database looked like before a write that was already answered.
TEST(ClubFlows, EveryReadSeesTheWritesAnsweredBeforeIt)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // The same reads run again after each new registration. From the second pass on they have
    // already run against an older state of the database, so a read that held on to it would miss
    // the new member or count i - 1.
    for (int i = 1; i <= 4; ++i) {
        Player member("Member" + QByteArray::number(i), "pw12");
        ASSERT_EQ(member.Register(club), 0);
        TZuMUser read;
        EXPECT_TRUE(SignIn(member.Http, club.Account(), member.User.Nick, "pw12", read)) << i;
        EXPECT_EQ(member.Balance(club), 0);
        EXPECT_EQ(ReadMemberCount(member.Http, club.Account()), i);
        EXPECT_EQ(ReadProfile(member.Http, club.Account(), member.User.Nick), TInfo14());
    }
}

// A rated cycle: start, checkpoint, finish, the rated post and its bonus.
TEST(ClubFlows, RatedCycleEarnsItsBonusOnce)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));

    // Everything below rests on this one finished cycle with score 95. The rating of 96 is that
    // mean of 95 plus one cycle started.
    ASSERT_TRUE(PlayRatedCycle(ann, club, 95));
    TZuMGame read;
    ASSERT_TRUE(ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", read));
    EXPECT_EQ(read.Kon, 1);
    EXPECT_EQ(read.Best, 95);
    EXPECT_DOUBLE_EQ(read.Rating, 96) << "the mean score plus the cycles started";
    EXPECT_EQ(read.Sessions, 1);
    EXPECT_EQ(read.KonL, 0);

    TZuMTop10Table top;
    ASSERT_TRUE(ReadClubTop(ann.Http, club.Account(), top));
    EXPECT_EQ(top[0].Nick, "Ann") << "the chairman";
    EXPECT_EQ(top[0].Country, "1-001");
    EXPECT_DOUBLE_EQ(top[0].Rating, 96);
    // Ann's stored rating is 96, so 97 would stand first and 80 second.
    EXPECT_EQ(PostRating(ann.Http, club.Account(), 97), 1);
    EXPECT_EQ(PostRating(ann.Http, club.Account(), 80), 2);

    // Table 348 takes a single post for the finished cycle, and the identical repeat answers -1.
    // Table 48 in the tests below accepts several posts from one nick.
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 95, "W", "#", "#"), 1);
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 348, "Ann", "Kazan", "Russia", 95, "W", "#", "#"), -1)
        << "one post for one finished cycle";
    // The bonus is claimed after the rated post was accepted. The balance is read again after the
    // refused repeat, to show that the refusal added nothing.
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    EXPECT_EQ(ann.Balance(club), 25);
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Ann", 25)) << "a bonus is paid once";
    EXPECT_EQ(ann.Balance(club), 25);

    TZuMRecordTable own;
    // Nick and city must be given as they were posted, since own records are found by both.
    ASSERT_TRUE(ReadOwnRecords(ann.Http, club.Records(), 348, "Ann", "Kazan", own));
    EXPECT_EQ(own[0].Nick, "Ann");
    EXPECT_EQ(own[0].Score, 95);
    EXPECT_EQ(own[0].Place, 1);
}

// The club's top ten by rating, ties by the earlier member: with ties across the tenth place and
// members registered out of nick order.
TEST(ClubFlows, ClubTopTakesTheBestTenTiesByTheEarlierMember)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // The tenth place falls among the five ratings of 60. One 90, two 80s and three 70s fill six
    // places, so four 60s fit: those registered at 1, 5, 6 and 9 (m14, m10, m20, m21). The one
    // registered at 11 (m17) is left out, and so is the 50. Ordering the ties by nick would pick
    // m17 instead of m21.
    const double ratings[] = {60, 90, 80, 70, 60, 80, 70, 60, 50, 70, 60, 60};
    const long long registered[] = {5, 12, 3, 8, 1, 7, 2, 11, 4, 10, 6, 9};
    struct Expected {
        double Rating;
        long long Registered;
        std::string Nick;
    };
    std::vector<Expected> expected;
    {
        // Members go straight into the store because registering through the club would not let
        // the test choose the registration times. The inner scope closes this session before the
        // club is asked.
        soci::session sql;
        club::StoreBackend::ForUrl(club.StoreUrl())->Open(sql);
        for (int i = 0; i < 12; ++i) {
            // The nicks are lower case already, so the same string serves as nick_key and as nick.
            const std::string nick = "m" + std::to_string(i + 10);
            sql << "INSERT INTO members (nick_key, nick, pw_hash, city, country1, country2, sex, email, dater, r01,"
                   " r02, r03, registered) VALUES (:k, :n, 'x', 'Kazan', 'Russia', '1-001', 'W', 'm@example.org',"
                   " '15.12.2026', 'x', 'x', 'x', :r)",
                soci::use(nick), soci::use(nick), soci::use(registered[i]);
            sql << "INSERT INTO game_records (nick_key, game, kon, best, rating, sessions, konl, score, r1, r2, updated)"
                   " VALUES (:k, 'vexum', 1, 90, :r, 1, 0, 0, 0, '', 0)",
                soci::use(nick), soci::use(ratings[i]);
            expected.push_back({ratings[i], registered[i], nick});
        }
    }
    // No two registration times are equal, so this order is total and std::sort, which may reorder
    // equal elements, still gives one definite result.
    std::sort(expected.begin(), expected.end(), [](const Expected &a, const Expected &b) {
        return a.Rating != b.Rating ? a.Rating > b.Rating : a.Registered < b.Registered;
    });
    // Ann is never registered here; her client alone is used, to read the top.
    Player ann("Ann", "pw12");
    TZuMTop10Table top;
    ASSERT_TRUE(ReadClubTop(ann.Http, club.Account(), top));
    // The expected list holds twelve members and the answer ten, so the last two of the sorted
    // list must not appear.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(top[i].Nick.toStdString(), expected[std::size_t(i)].Nick) << i;
        EXPECT_DOUBLE_EQ(top[i].Rating, expected[std::size_t(i)].Rating) << i;
    }
}

TEST(ClubFlows, TransferMovesZuMsFromTheSenderToTheRecipient)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    // New members start with nothing, so Ann first earns the 25 she will send from: a rated post,
    // then its bonus.
    ASSERT_EQ(PostRated(ann, club, 99), 1);
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));

    // The game's own sequence: fresh balance, credit, debit, balance.
    EXPECT_EQ(ann.Balance(club), 25);
    // The recipient is credited first, by the sender's client, and the sender is debited after
    // that. Ann goes from 25 to 15 and Bob from 0 to 10.
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Bob", 10));
    EXPECT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", -10));
    EXPECT_EQ(ann.Balance(club), 15);
    EXPECT_EQ(bob.Balance(club), 10);
    // Ann still has 15, enough for another 10, so the refusal comes from the transfer being used
    // up and not from a lack of ZuMs.
    EXPECT_FALSE(AddToBalance(ann.Http, club.Account(), "Ann", -10)) << "one debit per transfer";
    EXPECT_EQ(ann.Balance(club), 15);
}

TEST(ClubFlows, ChatNumbersMessagesAndReadsTheLatestTenFirst)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    TZuMRecordTable chat;
    // Reading an empty chat succeeds and gives empty rows. Ann has no account in this test; the
    // chat takes her posts all the same.
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    EXPECT_TRUE(chat[0].IsEmpty());
    // Twelve messages are two more than the table shows, so the oldest two must drop out of the
    // read but stay in the count.
    for (int i = 1; i <= 12; ++i) {
        // The game proposes a number; the club numbers the messages itself.
        const QByteArray text = Ansi("Привет,_мир!_") + QByteArray::number(i);
        // The proposed number is 7 every time, yet the messages end up numbered 1 to 12. The
        // answer is 1 each time because the newest message stands first.
        EXPECT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", Ansi("Москва"), "1-001", 7, "W",
                             "14:03:11_15.12.2024_Vexil", text),
                  1);
    }
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    EXPECT_EQ(chat[0].Score, 12);
    EXPECT_EQ(chat[0].R10, Ansi("Привет,_мир!_12")) << "the star the game adds is the wire's, not the text's";
    EXPECT_EQ(chat[0].City, Ansi("Москва"));
    EXPECT_EQ(chat[0].R09, "14:03:11_15.12.2024_Vexil");
    // The numbers fall from 12 in row 0 to 12 - 9 = 3 in row 9.
    EXPECT_EQ(chat[9].Score, 3);
    EXPECT_EQ(ReadRecordCount(ann.Http, club.Records(), 100), 12);
}

TEST(ClubFlows, WorldTopTenPlacesByScoreThenByTime)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player p("Ann", "pw12");
    // Posts to table 48 under any nick and city; the Player lends its client and nothing else.
    const auto post = [&](const char *nick, const char *city, int score) {
        return PostRecord(p.Http, club.Records(), 48, nick, city, "1-005", score, "M", "#", "#");
    };
    // Each answer is the place at the moment of posting. Bob's 92 is first until Ann's 97 moves it
    // to second, Cid's equal 92 goes third, and Ann's 90 fourth.
    EXPECT_EQ(post("Bob", "Minsk", 92), 1);
    EXPECT_EQ(post("Ann", "Kazan", 97), 1);
    EXPECT_EQ(post("Cid", "Omsk", 92), 3) << "a tie goes behind the earlier entry";
    EXPECT_EQ(post("Ann", "Kazan", 90), 4);
    TZuMRecordTable top;
    ASSERT_TRUE(ReadTopRecords(p.Http, club.Records(), 48, top));
    EXPECT_EQ(top[0].Nick, "Ann");
    EXPECT_EQ(top[1].Nick, "Bob");
    EXPECT_EQ(top[2].Nick, "Cid");
    EXPECT_EQ(top[2].Place, 3);
    EXPECT_EQ(top[1].Country, "1-005");
    EXPECT_EQ(top[1].R07, "M");
    // R08 is not among the values passed to the post; it still comes back filled in.
    EXPECT_EQ(top[1].R08, "4.2");
    EXPECT_EQ(ReadRecordCount(p.Http, club.Records(), 48), 4);
    TZuMRecordTable own;
    ASSERT_TRUE(ReadOwnRecords(p.Http, club.Records(), 48, "Ann", "Kazan", own));
    // Place is the place in the whole table, not the row among Ann's own entries, so her second
    // row says 4.
    EXPECT_EQ(own[0].Place, 1);
    EXPECT_EQ(own[1].Place, 4);
    EXPECT_EQ(own[1].Score, 90);
    EXPECT_TRUE(own[2].IsEmpty());
    // The same table object is read into again: its first row held Ann's 97, so an empty row also
    // shows that a read clears what was there.
    ASSERT_TRUE(ReadOwnRecords(p.Http, club.Records(), 48, "Ann", "Omsk", own));
    EXPECT_TRUE(own[0].IsEmpty()) << "nick and city must both match";
}

// A club whose database was made before the club kept per-score counts, each entry's rank among
// its score and a member count: brought up to date at its next start, every place stays what it
// was, the members are counted, and the chat's numbers stay unique.
TEST(ClubFlows, AnOlderDatabaseKeepsEveryPlaceWhenBroughtUpToDate)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player p("Ann", "pw12");
    const auto post = [&](const char *nick, const char *city, int score) {
        return PostRecord(p.Http, club.Records(), 48, nick, city, "1-005", score, "M", "#", "#");
    };
    // The order of posting decides the ties: Bob, Cid and then Ann hold the three 92s. The places
    // are therefore Ann 97, Bob, Cid, Ann 92, Ann 90, and these must survive the upgrade.
    for (const auto &[nick, score] : {std::pair{"Bob", 92}, {"Ann", 97}, {"Cid", 92}, {"Ann", 90}, {"Ann", 92}})
        ASSERT_GT(post(nick, "Kazan", score), 0);
    Player bob("Bob", "pw34");
    ASSERT_EQ(p.Register(club), 0);
    ASSERT_EQ(bob.Register(club), 0);
    // The club is down while its tables are changed underneath it; the upgrade happens in the
    // Restart below.
    ASSERT_TRUE(club.Stop());
    {
        // Back to how that older database looked.
        soci::session sql;
        club::StoreBackend::ForUrl(club.StoreUrl())->Open(sql);
        sql << "DROP TABLE record_scores";
        sql << "ALTER TABLE records DROP COLUMN tie_rank";
        sql << "DROP INDEX records_top";
        sql << "CREATE INDEX records_rank ON records (gid, score, rid)";
        sql << "DROP INDEX records_chat_number";
        // The older index kept numbers unique for rows with gid 100 alone. The last checks of this
        // test hold its replacement to the same rule.
        sql << "CREATE UNIQUE INDEX records_chat_number ON records (score) WHERE gid = 100";
        sql << "DROP INDEX sessions_expires";
        sql << "DROP TABLE club_counts";
        sql << "DROP TABLE rating_bands";
        sql << "ALTER TABLE pending_debits DROP COLUMN recipient";
        for (const char *column : {"cycle_kon", "cycle_started", "cycle_konl", "cycle_score", "post_score"})
            sql << "ALTER TABLE game_records DROP COLUMN " + std::string(column);
        // Leaves a single row saying version 2, so that the next start takes the database for an
        // old one and upgrades it.
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (2)";
    }
    ASSERT_TRUE(club.Restart()) << club.Log().constData();
    EXPECT_EQ(ReadMemberCount(p.Http, club.Account()), 2) << "counted once, when brought up to date";
    // A registration after the upgrade shows that the new count is kept up and not just filled in
    // once.
    Player cid("Cid", "pw56");
    ASSERT_EQ(cid.Register(club), 0);
    EXPECT_EQ(ReadMemberCount(p.Http, club.Account()), 3);
    TZuMRecordTable own;
    ASSERT_TRUE(ReadOwnRecords(p.Http, club.Records(), 48, "Ann", "Kazan", own));
    EXPECT_EQ(own[0].Score, 97);
    EXPECT_EQ(own[0].Place, 1);
    EXPECT_EQ(own[1].Score, 92);
    EXPECT_EQ(own[1].Place, 4) << "behind the two earlier 92s";
    EXPECT_EQ(own[2].Place, 5);
    EXPECT_EQ(ReadRecordCount(p.Http, club.Records(), 48), 5);
    // Four entries are ahead of Dan (97 and three 92s), so he is fifth. Eve's 95 then goes second
    // and moves him to sixth, and Ann's 90 to seventh, which is the order listed below.
    EXPECT_EQ(post("Dan", "Omsk", 92), 5) << "a new tie goes behind every earlier one";
    EXPECT_EQ(post("Eve", "Omsk", 95), 2);
    TZuMRecordTable top;
    ASSERT_TRUE(ReadTopRecords(p.Http, club.Records(), 48, top));
    const char *order[] = {"Ann", "Eve", "Bob", "Cid", "Ann", "Dan", "Ann"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(top[i].Nick, order[i]) << i;

    // The chat's numbers stay unique under the index that replaced the partial one.
    const int first = PostRecord(p.Http, club.Records(), 100, "Ann", "Kazan", "1-005", 1, "M", "14:03:11_15.12.2026_Vexil", "Hi*");
    ASSERT_GT(first, 0);
    // The rows go in past the club, which would number a message itself and so never offer the
    // index a duplicate.
    soci::session sql;
    club::StoreBackend::ForUrl(club.StoreUrl())->Open(sql);
    long long number = 0;
    sql << "SELECT MAX(score) FROM records WHERE gid = 100", soci::into(number);
    // Both inserts carry the same number and differ in gid alone, so the different outcome can
    // come from nothing but the table they belong to.
    const auto insert = [&](int gid) {
        sql << "INSERT INTO records (gid, score, nick, country, city, r07, r08, r09, r10, posted, sender_key, address)"
               " VALUES (:g, :s, 'Bob', '1-005', 'Kazan', 'M', '#', '#', '#', 0, 'bob', '127.0.0.1')",
            soci::use(gid), soci::use(number);
    };
    EXPECT_ANY_THROW(insert(100)) << "a second chat message with number " << number;
    EXPECT_NO_THROW(insert(48)) << "other tables' scores are not numbers";
}

TEST(ClubFlows, ProfileSaveAndRead)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    TInfo14 info;
    info.Name1 = "Ann";
    info.Name2 = "Lee";
    // The semicolon, like the punctuation in the address below, must come back as part of the text
    // and not split the field.
    info.About = "I like flags; nothing else";
    info.WebSite = "https://ann.example";
    info.Skype = "ann.skype";
    info.Telegram = "@ann";
    ASSERT_TRUE(SaveProfile(ann.Http, club.Account(), "Ann", info));
    EXPECT_EQ(ReadProfile(ann.Http, club.Account(), "Ann"), info);
    // The profile is found under the nick in other letters too, as signing in is.
    EXPECT_EQ(ReadProfile(ann.Http, club.Account(), "ann"), info);
}

TEST(ClubFlows, StatisticsCountStartsLikesAndRounds)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    HttpClient http;
    // The two posts add up by argument: 1 + 1 gives Stat1 = 2, and 1 + 0 gives Stat2 = 1.
    EXPECT_TRUE(PostStartStats(http, club.Stats(), 48, 1, 1));
    EXPECT_TRUE(PostStartStats(http, club.Stats(), 48, 1, 0));
    EXPECT_TRUE(PostLike(http, club.Stats(), 48, 1, Ansi("Иван")));
    // Twelve amounts to add, stored one index further on when read: rounds[0] goes to StatX[1] and
    // rounds[1] to StatX[2]. Two posts give 5 + 5 = 10 and 1 + 0 = 1.
    std::array<qint32, 12> rounds{};
    rounds[0] = 5;
    rounds[1] = 1;
    EXPECT_TRUE(PostGameStats(http, club.Stats(), 48, rounds));
    rounds[1] = 0;
    EXPECT_TRUE(PostGameStats(http, club.Stats(), 48, rounds));
    TZuMStat stat;
    ASSERT_TRUE(ReadStats(http, club.Stats(), 48, stat));
    EXPECT_EQ(stat.Stat1, 2);
    EXPECT_EQ(stat.Stat2, 1);
    EXPECT_EQ(stat.Stat3, 1);
    EXPECT_EQ(stat.Stat4, Ansi("Иван"));
    EXPECT_EQ(stat.StatX[1], 10);
    EXPECT_EQ(stat.StatX[2], 1);
    // Nothing was ever posted for game 49, yet the read succeeds, and it replaces the 2 left in
    // stat by game 48.
    ASSERT_TRUE(ReadStats(http, club.Stats(), 49, stat));
    EXPECT_EQ(stat.Stat1, 0) << "another game's counters are apart";

    // A game's first count may be of any kind; the others start at nought beside it.
    EXPECT_TRUE(PostGameStats(http, club.Stats(), 50, rounds));
    ASSERT_TRUE(ReadStats(http, club.Stats(), 50, stat));
    EXPECT_EQ(stat.StatX[1], 5);
    EXPECT_EQ(stat.Stat1, 0);
    EXPECT_TRUE(PostLike(http, club.Stats(), 51, 1, Ansi("Оля")));
    ASSERT_TRUE(ReadStats(http, club.Stats(), 51, stat));
    EXPECT_EQ(stat.Stat3, 1);
    EXPECT_EQ(stat.Stat4, Ansi("Оля"));
    EXPECT_EQ(stat.StatX[1], 0);
}

// The information page of a fresh club, read by the game's own readers.
TEST(ClubFlows, InformationPageCarriesNewsSwitchesAndFourOffersWithPictures)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const InfoPageNews news = FetchInfoPage(club.Url("/info.txt"));
    EXPECT_TRUE(news.NewsShow);
    EXPECT_EQ(news.NewsMessage, QStringLiteral("Добро пожаловать в клуб «ОРБИС ИГР»! Вступайте в окне «Аккаунт».")) << "Russian, as the game reads it";
    EXPECT_EQ(news.NewsLinkCaption, QStringLiteral("Страница клуба"));
    EXPECT_EQ(news.NewsLinkAddress, club.Url("/"));
    const std::optional<QString> page = FetchInfoPageText(club.Url("/info.txt"));
    ASSERT_TRUE(page);
    // Starts as false, so that the true expected below can come only from the page.
    bool chat = false;
    // WorldTopPause is what the reader would give in place of a usable path while the world top is
    // paused.
    EXPECT_NE(ReadWorldTopPath(*page, chat), QByteArray(WorldTopPause));
    EXPECT_TRUE(chat);
    ASSERT_EQ(ReadOfferCount(*page), 4);
    // Offers are numbered from 1 on the page.
    for (int k = 1; k <= 4; ++k) {
        const TOffer offer = ReadOffer(*page, k);
        EXPECT_FALSE(offer.Name.isEmpty());
        EXPECT_TRUE(offer.Link.startsWith(club.Url("/offers/"))) << offer.Link.toStdString();
        const HttpAnswer picture = HttpGet(offer.Picture);
        ASSERT_TRUE(picture.Ok()) << offer.Picture.toStdString();
        // Decoding shows that the answer is a real picture and not merely a successful reply:
        // bytes that are no PNG give a null image, whose size is 0 by 0.
        EXPECT_EQ(QImage::fromData(picture.Body, "PNG").size(), QSize(48, 48));
        EXPECT_TRUE(HttpGet(offer.Link).Ok());
    }
}
