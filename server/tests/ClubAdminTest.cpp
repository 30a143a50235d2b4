// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's commands, run as the operator runs them, on a club that is serving.

#include "server/tests/ClubAudit.h"
#include "server/tests/ClubProcess.h"

#include "online/Offers.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"
#include "server/ClubStore.h"
#include "server/store/StoreBackend.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <soci/soci.h>

#include <memory>
#include <utility>
#include <vector>

using namespace vexil;
using namespace vexil::test;


// Runs the club program's commands against a serving club and checks their effect from outside,
// the way a game sees it: through the information page, sign-ins, posts and balances. A test that
// needs a club makes its own ClubProcess and goes on only once Ready() holds, so no state passes
// from one test to the next. Where the game's answers are not enough, ClubBooks, ClubStore or a
// plain SQL session opens the same database beside the server. ASSERT guards the steps that later
// lines build on; EXPECT lets the rest of a test run on.
TEST(ClubAdmin, NewsPausesAndOffersReachTheInformationPage)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    EXPECT_EQ(RunClubAdmin(club, {"news", "set", "Season two starts!", "Read more", "https://club.example/s2"}).Code, 0);
    // Hiding turns off only the show flag. The text and the link stay on the page, so the checks
    // below expect NewsShow to be false and the message still to be there.
    EXPECT_EQ(RunClubAdmin(club, {"news", "hide"}).Code, 0);
    // This and the next set are refused and must leave the stored news as it was: the page still
    // has to give "Season two starts!" at the end.
    EXPECT_NE(RunClubAdmin(club, {"news", "set", "A #hash ends the entry"}).Code, 0);
    EXPECT_NE(RunClubAdmin(club, {"news", "set", "CTGamesPause would pause the chat"}).Code, 0);
    EXPECT_EQ(RunClubAdmin(club, {"pause", "top", "on"}).Code, 0);
    EXPECT_EQ(RunClubAdmin(club, {"pause", "chat", "on"}).Code, 0);

    QTemporaryDir dir;
    QImage picture(48, 48, QImage::Format_ARGB32);
    // One plain colour, so that any pixel of the picture served later can be compared; PNG keeps
    // colours without loss.
    picture.fill(QColor(1, 2, 3));
    const QString png = dir.filePath(QStringLiteral("five.png"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    EXPECT_EQ(RunClubAdmin(club, {"offers", "add", "Fifth offer", "https://club.example/5", png}).Code, 0);
    EXPECT_NE(RunClubAdmin(club, {"offers", "add", "Bad", "https://x.example", dir.filePath("missing.png")}).Code, 0);
    // The club starts with four offers: four plus the fifth is five, the refused "Bad" adds
    // nothing, and this removal leaves four. The next removal would leave three and is refused.
    EXPECT_EQ(RunClubAdmin(club, {"offers", "remove", "1"}).Code, 0);
    EXPECT_NE(RunClubAdmin(club, {"offers", "remove", "1"}).Code, 0) << "the game needs four offers";

    EXPECT_EQ(RunClubAdmin(club, {"move", "account", "https://club.example/acc"}).Code, 0);
    EXPECT_EQ(RunClubAdmin(club, {"move", "stats", "https://club.example/st"}).Code, 0);
    // Only the address is refused: the stats path must keep the https one set just before, which
    // is read back below.
    EXPECT_NE(RunClubAdmin(club, {"move", "stats", "ftp://club.example/st"}).Code, 0);

    EXPECT_TRUE(FetchInfoPage(club.Url("/info.txt")).ApkLink.isEmpty()) << "no package, no link";
    EXPECT_EQ(RunClubAdmin(club, {"links", "download", "/files/vexil.apk"}).Code, 0);
    // The package is put straight into the data folder of the running club, under the same path
    // that the link names. The page is fetched again only after the file is closed, so that its
    // content is complete by then.
    QFile package(club.Data() + QStringLiteral("/files/vexil.apk"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("PK package");
    package.close();

    const InfoPageNews news = FetchInfoPage(club.Url("/info.txt"));
    // The command was given a path only; the page has to offer it as a full address on this club.
    EXPECT_EQ(news.ApkLink, club.Url("/files/vexil.apk"));
    EXPECT_EQ(HttpGet(news.ApkLink).Body, "PK package");
    EXPECT_FALSE(HttpGet(club.Url("/files/../club.db")).Ok());
    EXPECT_FALSE(news.NewsShow);
    EXPECT_EQ(DecipherAccountPath(FetchAccountPath(club.Url("/info.txt"))), QStringLiteral("https://club.example/acc"));
    EXPECT_EQ(DecipherPath(FetchStatPath(club.Url("/info.txt"))), QStringLiteral("https://club.example/st"));
    EXPECT_EQ(news.NewsMessage, QStringLiteral("Season two starts!"));
    EXPECT_EQ(news.NewsLinkAddress, QStringLiteral("https://club.example/s2"));
    const std::optional<QString> page = FetchInfoPageText(club.Url("/info.txt"));
    ASSERT_TRUE(page);
    // Starts as true so that the false expected below can only have been set by ReadWorldTopPath.
    bool chat = true;
    EXPECT_EQ(ReadWorldTopPath(*page, chat), QByteArray(WorldTopPause));
    EXPECT_FALSE(chat);
    ASSERT_EQ(ReadOfferCount(*page), 4);
    // Offers are counted from 1. With the first one removed the others move up, so the fifth is
    // now number 4.
    const TOffer last = ReadOffer(*page, 4);
    EXPECT_EQ(last.Name, QStringLiteral("Fifth offer"));
    const HttpAnswer image = HttpGet(last.Picture);
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(QImage::fromData(image.Body, "PNG").pixelColor(5, 5), QColor(1, 2, 3));
}

TEST(ClubAdmin, MembersPasswordsAndChatMessages)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));

    const AdminRun list = RunClubAdmin(club, {"members", "list"});
    EXPECT_EQ(list.Code, 0);
    EXPECT_TRUE(list.Out.contains(QStringLiteral("Ann")) && list.Out.contains(QStringLiteral("Bob")));
    EXPECT_FALSE(list.Out.contains(QStringLiteral("argon2"))) << "no password hash is shown";
    const AdminRun found = RunClubAdmin(club, {"members", "find", "bob"});
    EXPECT_TRUE(found.Out.contains(QStringLiteral("Bob")) && !found.Out.contains(QStringLiteral("Ann")));

    // Every change of ZuMs is in the ledger.
    ASSERT_EQ(PostRated(ann, club, 100), 1);
    // Place 1 makes a bonus of 25 due, and Ann's game claims it by adding to her own nick. Adding
    // to another's nick is a transfer: the 5 for Bob leave Ann with 25 - 5 = 20, which are the
    // sums the ledger lines must show.
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Bob", 5));
    const QString ledger = RunClubAdmin(club, {"ledger", "Ann"}).Out;
    EXPECT_TRUE(ledger.contains(QStringLiteral("+25  = 25  bonus"))) << ledger.toStdString();
    EXPECT_TRUE(ledger.contains(QStringLiteral("-5  = 20  sent bob"))) << ledger.toStdString();
    EXPECT_TRUE(RunClubAdmin(club, {"ledger", "Bob"}).Out.contains(QStringLiteral("+5  = 5  received ann")));

    const AdminRun reset = RunClubAdmin(club, {"reset-password", "Ann"});
    ASSERT_EQ(reset.Code, 0);
    // The new password is what follows the first ": " of the output; trimming drops the line end,
    // which would otherwise become part of the password.
    const QByteArray fresh = reset.Out.section(QStringLiteral(": "), 1).trimmed().toLatin1();
    TZuMUser read;
    // The old password must fail at once, with no restart of the club in between.
    EXPECT_FALSE(SignIn(ann.Http, club.Account(), "Ann", "pw12", read));
    EXPECT_TRUE(SignIn(ann.Http, club.Account(), "Ann", fresh, read));
    // The line end from standard input must not become part of the password: the sign-in below
    // uses "mine99" without it.
    EXPECT_EQ(RunClubAdmin(club, {"reset-password", "Ann", "--stdin"}, "mine99\n").Code, 0);
    EXPECT_TRUE(SignIn(ann.Http, club.Account(), "Ann", "mine99", read));
    EXPECT_NE(RunClubAdmin(club, {"reset-password", "Ann", "--stdin"}, "a b\n").Code, 0);

    // Both posts carry the score 1, but the club numbers chat messages itself, so these become 1
    // and 2. Each newest message stands on top, which is why both answers are place 1.
    ASSERT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", "keep"), 1);
    ASSERT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Omsk", "1-001", 1, "W", "t", "rude"), 1);
    EXPECT_TRUE(RunClubAdmin(club, {"chat", "list"}).Out.contains(QStringLiteral("rude")));
    // The 2 is the club's number for "rude", not its place in the list, where it stands first.
    EXPECT_EQ(RunClubAdmin(club, {"chat", "delete", "2"}).Code, 0);
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    EXPECT_EQ(chat[0].Score, 1);
    EXPECT_TRUE(chat[1].IsEmpty());

    EXPECT_EQ(RunClubAdmin(club, {"members", "remove", "bob"}).Code, 0);
    EXPECT_FALSE(bob.SignIn(club));
    EXPECT_EQ(ReadMemberCount(ann.Http, club.Account()), 1);
    EXPECT_NE(RunClubAdmin(club, {"members", "remove", "bob"}).Code, 0);
    EXPECT_NE(RunClubAdmin(club, {"no-such-command"}).Code, 0);
}

// A member who goes takes their ZuMs with a line in the books, which stay balanced; a new member
// of the same nick starts with no ledger, no ZuMs and no rated results of the old one's.
TEST(ClubAdmin, ARemovedMemberLeavesTheBooksBalancedAndTheNickClean)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // Held by pointer so that a second player of the same nick can take the variable over after
    // the removal.
    auto ann = std::make_unique<Player>("Ann", "pw12");
    Player bob("Bob", "pw34");
    ASSERT_TRUE(ann->Join(club));
    ASSERT_TRUE(bob.Join(club));
    ASSERT_EQ(PostRated(*ann, club, 97), 1);
    ASSERT_TRUE(AddToBalance(ann->Http, club.Account(), "Ann", 25));
    ASSERT_TRUE(AddToBalance(ann->Http, club.Account(), "Bob", 5));
    // The game's own debit note for the transfer above. The 5 ZuMs have already left Ann's
    // balance, so this must not take them again: she stays at 20, the sum written off below.
    ASSERT_TRUE(AddToBalance(ann->Http, club.Account(), "Ann", -5));
    // Bob's rated result ties with Ann's and comes after it.
    ASSERT_EQ(PostRated(bob, club, 97), 2);
    // Place 2 earns 10, so Bob holds 5 + 10 = 15.
    ASSERT_TRUE(AddToBalance(bob.Http, club.Account(), "Bob", 10));

    ASSERT_EQ(RunClubAdmin(club, {"members", "remove", "Ann"}).Code, 0);
    const ClubBooks books = ClubBooks::Read(club.StoreUrl());
    // Problem() compares the balances with the bonuses less what was written off: 25 + 10 - 20 =
    // 15, all of it Bob's.
    EXPECT_EQ(books.Problem(), "");
    EXPECT_EQ(books.WrittenOff(), -20);
    EXPECT_EQ(books.TotalBalance(), 15);

    // Another case and another password, yet the same member to the club, since nicks are keyed in
    // lower case. This is where anything left over from the old Ann would show.
    ann = std::make_unique<Player>("ann", "pw56");
    ASSERT_TRUE(ann->Join(club));
    EXPECT_EQ(ann->Balance(club), 0);
    EXPECT_TRUE(RunClubAdmin(club, {"ledger", "Ann"}).Out.trimmed().isEmpty()) << RunClubAdmin(club, {"ledger", "Ann"}).Out.toStdString();
    TZuMRecordTable own;
    ASSERT_TRUE(ReadOwnRecords(ann->Http, club.Records(), 348, "ann", "Kazan", own));
    EXPECT_TRUE(own[0].IsEmpty()) << "the old member's rated result";
    TZuMRecordTable rated;
    ASSERT_TRUE(ReadTopRecords(bob.Http, club.Records(), 348, rated));
    EXPECT_EQ(rated[0].Nick, QByteArray("Bob"));
    // Bob was second behind Ann's equal result; with hers gone he moves up.
    EXPECT_EQ(rated[0].Place, 1);
    EXPECT_TRUE(rated[1].IsEmpty());
    // The tie again, now the other way round: Bob's 97 was there first, so the new Ann comes
    // second.
    EXPECT_EQ(PostRated(*ann, club, 97), 2) << "a new member's own cycle";
    EXPECT_EQ(ClubBooks::Read(club.StoreUrl()).Problem(), "");
}

TEST(ClubAdmin, HelpNamesEveryCommand)
{
    QProcess process;
    process.start(QStringLiteral(VEXIL_CLUB_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each entry is looked for as a literal piece of the help text, so "words add|remove" must
    // stand there with its bar.
    for (const char *word : {"serve", "--listen", "--data", "--database", "--ftp-listen", "news", "pause", "offers add",
                             "offers remove", "members list", "members find", "members remove", "reset-password",
                             "chat delete", "backup", "restore", "chat mute", "chat unmute", "chat mutes",
                             "ban address", "unban", "bans", "words add|remove", "words list", "members show",
                             "audit", "--as"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(word))) << word;
}

TEST(ClubAdmin, BackupAndRestoreWhileTheClubRuns)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("club-copy.db"));
    if (OnPostgres()) {
        // PostgreSQL has its own tools; the command says so and changes nothing.
        const AdminRun refused = RunClubAdmin(club, {"backup", copy});
        EXPECT_NE(refused.Code, 0);
        EXPECT_TRUE(refused.Err.contains(QStringLiteral("pg_dump"))) << refused.Err.toStdString();
        EXPECT_FALSE(QFile::exists(copy));
        return;
    }

    // Bob is only prepared here. He joins after the copy is made, so that the restore has a member
    // to take away again.
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_EQ(PostRated(ann, club, 99), 1);
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25));
    ASSERT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Kazan", "1-001", 1, "W", "t", "Before"), 1);

    const AdminRun backup = RunClubAdmin(club, {"backup", copy});
    ASSERT_EQ(backup.Code, 0) << backup.Err.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    // A leftover under the working name would mean that the copy was never finished. SQLite may
    // keep recent writes in a "-wal" file beside the database, so a copy that needed one would be
    // incomplete when moved alone.
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral("-wal"))) << "the copy is one file";

    // Life goes on after the copy...
    ASSERT_TRUE(bob.Join(club));
    // Takes Ann from 25 to 15, so that the 25 found after the restore can only come from the copy.
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Bob", 10));
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", -10));
    ASSERT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Kazan", "1-001", 1, "W", "t", "After"), 1);
    ASSERT_EQ(ReadMemberCount(ann.Http, club.Account()), 2);

    // ...and what is not a club database is refused without touching the club.
    const QString junk = dir.filePath(QStringLiteral("junk.db"));
    {
        // The block closes the file, so that its bytes are written out before the restore command
        // reads it.
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    for (const QString &bad : {junk, dir.filePath(QStringLiteral("missing.db"))}) {
        const AdminRun refused = RunClubAdmin(club, {"restore", bad});
        EXPECT_NE(refused.Code, 0) << bad.toStdString();
        EXPECT_FALSE(refused.Err.isEmpty());
    }
    EXPECT_EQ(ReadMemberCount(ann.Http, club.Account()), 2);
    EXPECT_NE(RunClubAdmin(club, {"backup", dir.filePath(QStringLiteral("no/such/folder/copy.db"))}).Code, 0);

    // Restored under the running club: it serves the club as it was at the copy.
    const AdminRun restore = RunClubAdmin(club, {"restore", copy});
    ASSERT_EQ(restore.Code, 0) << restore.Err.toStdString();
    // The same server process answers here, without a restart: it must read the restored data and
    // not go on with what it held before.
    EXPECT_EQ(ReadMemberCount(ann.Http, club.Account()), 1);
    EXPECT_FALSE(bob.SignIn(club)) << "Bob joined after the copy";
    ASSERT_TRUE(ann.SignIn(club));
    EXPECT_EQ(ann.Balance(club), 25);
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    EXPECT_EQ(chat[0].R10, "Before");
    EXPECT_TRUE(chat[1].IsEmpty());
    // The club goes on from there: the chat's next number follows the restored messages.
    EXPECT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Kazan", "1-001", 1, "W", "t", "Again"), 1);
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    // The copy held message 1, so the next is 2. A number carried over from before the restore
    // would give 3, because "After" had already used 2.
    EXPECT_EQ(chat[0].Score, 2);
}

TEST(ClubAdmin, ASecondClubCannotShareThePortOfARunningOne)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // The second club has a data folder of its own, so the port is the only thing the two have in
    // common.
    QTemporaryDir other;
    QProcess second;
    second.start(QStringLiteral(VEXIL_CLUB_PROGRAM),
                 {QStringLiteral("serve"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(club.Port()),
                  QStringLiteral("--data"), other.path()});
    // It gives up at once; had it shared the port, it would be serving until killed.
    const bool ended = second.waitForFinished(10000);
    // Killed before the assert, because a failing ASSERT leaves the test at once.
    if (!ended)
        second.kill();
    ASSERT_TRUE(ended);
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("cannot listen")));
    // The running club still serves every request.
    Player ann("Ann", "pw12");
    EXPECT_EQ(ann.Register(club), 0);
}

// The place of a rating is counted per band of ratings: the counts follow every change of a record
// and every member who goes, a rating at a band's edge is counted once, and a club made before
// the bands had them counted when it opens.
TEST(ClubAdmin, ThePlaceOfARatingFollowsChangedRecordsRemovedMembersAndAnOlderClub)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // Ratings as the game writes them (15 significant digits), at the edges of bands and of what
    // the club keeps (±1000).
    std::vector<std::pair<QByteArray, double>> stored = {
        {"Ann", 87.75}, {"Bob", 87.75}, {"Cid", 88},    {"Dan", 0.999999999999999}, {"Eve", 1},
        {"Fay", 1.5},   {"Gus", -3.5},  {"Hal", 999.5}, {"Ivy", 1000},              {"Jon", 0},
    };
    // players[i] and stored[i] are the same member until entries are erased further down; after
    // that the indices no longer match.
    std::vector<std::unique_ptr<Player>> players;
    // Ratings no played cycle gives, so written into the club's books as its store writes them.
    const auto save = [&](Player &p, double rating) {
        club::GameRecord game;
        game.Kon = 1;
        game.Sessions = 1;
        game.Rating = rating;
        // A second store on the database of the running club. The server does not see these writes
        // as requests, so the places it gives must come from what the database holds.
        club::ClubStore store(club.StoreUrl());
        // Records are kept under the nick in lower case.
        return store.SaveGame(p.User.Nick.toLower().toStdString(), "vexum", game, 1);
    };
    for (const auto &[nick, rating] : stored) {
        players.push_back(std::make_unique<Player>(nick, "pw12"));
        ASSERT_TRUE(players.back()->Join(club)) << nick.constData();
        ASSERT_TRUE(save(*players.back(), rating)) << nick.constData();
    }
    // Probes lie on stored ratings, just beside them, between them and far outside the kept range.
    // 1E300 fits no integer type, so a band must not be worked out from it unchecked.
    const double probes[] = {-1E300, -1000, -3.5, -3,  0,     0.5,   0.999999999999999, 1,   1.25, 1.5,
                             2,      87.75, 87.8, 88,  999.5, 999.999999999999,  1000, 1E15, 1E300};
    HttpClient http;
    const auto checkPlaces = [&](const char *when) {
        for (const double probe : probes) {
            // The place is one more than the number of strictly higher ratings, so equal ones do
            // not push it down. For 87.75 at first, 88, 999.5 and 1000 are higher, which gives
            // place 4. A probe must not be stored itself, or the later ones would be off.
            qint32 expected = 1;
            for (const auto &entry : stored)
                expected += entry.second > probe ? 1 : 0;
            EXPECT_EQ(PostRating(http, club.Account(), probe), expected) << when << ", rating " << probe;
        }
    };
    checkPlaces("first records");

    // Records move between bands, within one, and to a band of their own.
    ASSERT_TRUE(save(*players[0], 1.25));
    ASSERT_TRUE(save(*players[2], 88.5));
    ASSERT_TRUE(save(*players[6], -1000));
    // The expected list is kept by hand and must follow each save. For the probe 1.25, Ann no
    // longer counts as higher, so its place goes from 7 to 6.
    stored[0].second = 1.25;
    stored[2].second = 88.5;
    stored[6].second = -1000;
    checkPlaces("changed records");

    ASSERT_EQ(RunClubAdmin(club, {"members", "remove", "Eve"}).Code, 0);
    ASSERT_EQ(RunClubAdmin(club, {"members", "remove", "Ivy"}).Code, 0);
    // The higher index goes first: erasing Eve at 4 would move Ivy from 8 to 7, and the second
    // erase would then hit Jon.
    stored.erase(stored.begin() + 8);
    stored.erase(stored.begin() + 4);
    checkPlaces("members removed");

    // The same club as a club of the schema before the bands, opened again.
    ASSERT_TRUE(club.Stop());
    {
        soci::session sql;
        club::StoreBackend::ForUrl(club.StoreUrl())->Open(sql);
        sql << "DROP TABLE rating_bands";
        // The version number alone would not make an older club: what later schema steps add has
        // to go as well, or adding it again would fail on a column that already exists.
        sql << "ALTER TABLE pending_debits DROP COLUMN recipient";
        for (const char *column : {"cycle_kon", "cycle_started", "cycle_konl", "cycle_score", "post_score"})
            sql << "ALTER TABLE game_records DROP COLUMN " + std::string(column);
        // The club reads this number when it opens, and the lower value makes it run the later
        // steps again, including the count of the bands.
        sql << "UPDATE schema_version SET version = 5";
    }
    ASSERT_TRUE(club.Restart()) << club.Log().constData();
    // No rating has changed since the last check, so the same places are expected; a difference
    // here comes from the recount.
    checkPlaces("an older club");
}
