// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's web page at "/" shows the same tables the game reads, escaped, and nothing private.

#include "server/tests/ClubProcess.h"
#include "server/tests/WebPageHelpers.h"

#include "core/AnsiText.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

using namespace vexil;
using namespace vexil::test;

namespace {

// The world Top Ten as the game reads it, compared row by row with the page's table.
void ExpectSameTable(const ClubProcess &club, HttpClient &http, qint32 gid, const QString &page, const QString &id)
{
    // A failed ASSERT in this helper returns only from the helper, and the test that called it
    // runs on. A caller that goes on to index the rows has to check their number for itself.
    TZuMRecordTable read;
    ASSERT_TRUE(ReadTopRecords(http, club.Records(), gid, read));
    const QList<QStringList> rows = TableRows(page, id);
    // The table read from the club can hold empty entries, which the page leaves out. Only the
    // filled ones are counted, and the loop below relies on them coming first.
    int filled = 0;
    for (const TZuMRecord &e : read)
        filled += e.IsEmpty() ? 0 : 1;
    ASSERT_EQ(rows.size(), filled) << page.toStdString();
    for (int i = 0; i < filled; ++i) {
        SCOPED_TRACE(id.toStdString() + " row " + std::to_string(i + 1));
        ASSERT_EQ(rows[i].size(), 4);
        EXPECT_EQ(rows[i][0], QString::number(read[i].Place));
        EXPECT_EQ(rows[i][1], Spaced(read[i].Nick));
        // As the game shows it: a flag code stands for a flag, a country name is written out.
        const bool flag = !read[i].Country.isEmpty() && read[i].Country[0] >= '0' && read[i].Country[0] <= '9';
        // Country "1-001" begins with a digit, so Ann's cell is just "Kazan"; a country spelled
        // "Russia" would make it "Kazan, Russia".
        EXPECT_EQ(rows[i][2], Spaced(read[i].City) + (flag ? QString() : QStringLiteral(", ") + Spaced(read[i].Country)));
        EXPECT_EQ(rows[i][3], QString::number(read[i].Score));
    }
}

} // namespace

// One club serves the whole test, so the order of the steps matters: the page is read empty before
// anyone joins, then filled, and the chat is paused last because that takes messages away which
// the earlier checks need.
TEST(ClubWebPage, TablesMatchWhatTheGameReadsAndEveryTextIsEscaped)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();

    // An empty club: the page stands, with its sections and no tables yet.
    const HttpAnswer empty = HttpGet(club.Url("/"));
    ASSERT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.ContentType.startsWith("text/html"));
    const QString emptyPage = QString::fromUtf8(empty.Body);
    EXPECT_TRUE(emptyPage.contains(QStringLiteral("Мировая десятка")));
    EXPECT_TRUE(TableRows(emptyPage, QStringLiteral("top48")).isEmpty());
    EXPECT_TRUE(emptyPage.contains(QStringLiteral("name=\"viewport\"")));

    Player ann("Ann", "pw12", "Kazan"), bob("Bob", "pw34", "Nizhny_Novgorod");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    // Ann's rated cycle puts her in the club rating and the rated table.
    ASSERT_EQ(PostRated(ann, club, 95), 1);
    ASSERT_TRUE(AddToBalance(ann.Http, club.Account(), "Ann", 25)) << "a balance the page must not show";

    struct Post {
        const char *nick, *city, *country;
        int score;
    };
    // Ann's two posts are identical on purpose: each must keep a row of its own, which makes four
    // rows rather than three. Bob's 90 is the highest score, though it is posted second.
    const Post posts[] = {{"Ann", "Kazan", "1-001", 71}, {"Bob", "Nizhny_Novgorod", "1-001", 90},
                          {"Ann", "Kazan", "1-001", 71}, {"Guest", "Minsk", "1-005", 12}};
    // Bob's connection sends all four, whatever nick a post carries.
    for (const Post &p : posts)
        ASSERT_GT(PostRecord(bob.Http, club.Records(), 48, p.nick, p.city, p.country, p.score, "M", "#", "#"), 0);

    // The text has every kind of sign HTML must escape, beside Cyrillic letters, and underscores
    // where the reader is to see spaces.
    const QByteArray markup = Ansi("<b>\"жирный\"</b>_&_'кавычки'");
    // Game number 100 is the chat: the message goes in as a record and is read back below with the
    // same call as a Top Ten.
    ASSERT_EQ(PostRecord(ann.Http, club.Records(), 100, "Ann", "Kazan", "1-001", 1, "W",
                         "14:03:11_15.12.2024_Vexil", "Hello_club"),
              1);
    ASSERT_EQ(PostRecord(bob.Http, club.Records(), 100, "Bob", "Nizhny_Novgorod", "1-001", 1, "M",
                         "14:04:00_15.12.2024_Vexil", markup),
              1);

    // This one copy of the page serves all the checks up to the pause, so everything they look for
    // must be posted by now.
    const HttpAnswer answer = HttpGet(club.Url("/"));
    ASSERT_TRUE(answer.Ok());
    const QString page = QString::fromUtf8(answer.Body);

    ExpectSameTable(club, ann.Http, 48, page, QStringLiteral("top48"));
    ExpectSameTable(club, ann.Http, 348, page, QStringLiteral("top348"));
    // Stops the test before the lines below index a row that is not there.
    ASSERT_EQ(TableRows(page, QStringLiteral("top48")).size(), 4);
    EXPECT_EQ(TableRows(page, QStringLiteral("top48"))[0][1], QStringLiteral("Bob"));
    EXPECT_EQ(TableRows(page, QStringLiteral("top48"))[0][2], QStringLiteral("Nizhny Novgorod"));

    TZuMTop10Table top;
    ASSERT_TRUE(ReadClubTop(ann.Http, club.Account(), top));
    const QList<QStringList> rating = TableRows(page, QStringLiteral("rating"));
    ASSERT_EQ(rating.size(), 1) << "Bob has no rated game yet";
    EXPECT_EQ(rating[0][0], QStringLiteral("1"));
    EXPECT_EQ(rating[0][1], QString::fromLatin1(top[0].Nick));
    EXPECT_EQ(rating[0][2], QStringLiteral("Kazan, Russia"));
    EXPECT_EQ(rating[0][3], QString::number(qRound64(top[0].Rating))) << "whole, as the game shows it";
    // The line above would also pass if page and game were wrong alike, so the number itself is
    // pinned: the rating must lie from 95.5 to just under 96.5.
    EXPECT_EQ(rating[0][3], QStringLiteral("96"));

    // The chat, latest first, numbered as the game numbers it.
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 100, chat));
    // The captures are the message's number, nick and text. They are lazy, so each ends at the
    // first closing tag, and since a dot does not match a line break, a message has to stand on
    // one line of the page.
    const QRegularExpression message(
        QStringLiteral("<li value=\"(\\d+)\"><div class=\"who\"><b>(.*?)</b>.*?<div class=\"text\">(.*?)</div></li>"));
    QList<QStringList> shown;
    for (auto m = message.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        shown << QStringList{one.captured(1), Unescaped(one.captured(2)), Unescaped(one.captured(3))};
    }
    ASSERT_EQ(shown.size(), 2) << page.toStdString();
    for (int i = 0; i < 2; ++i) {
        // For chat entries the Score field carries the message's number, and R10 its text.
        EXPECT_EQ(shown[i][0], QString::number(chat[i].Score));
        EXPECT_EQ(shown[i][1], Spaced(chat[i].Nick));
        EXPECT_EQ(shown[i][2], Spaced(chat[i].R10));
    }
    // Bob wrote last, so his message comes first, with its underscores turned into spaces.
    EXPECT_EQ(shown[0][2], QStringLiteral("<b>\"жирный\"</b> & 'кавычки'"));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>\"жирный")) || page.contains(QStringLiteral("'кавычки'")))
        << "markup from the chat reaches the page only escaped";

    // Nothing private: no e-mail, no balance.
    EXPECT_FALSE(page.contains(QStringLiteral("@example.org")));
    EXPECT_FALSE(page.contains(QStringLiteral("ZuM")));

    // Paused tables are not shown on the page either, as in the game.
    QProcess admin;
    QStringList args{QStringLiteral("admin"), QStringLiteral("--data"), club.Data()};
    // A club with a database of its own needs the command pointed at the same one, or the pause
    // would not be told where to go.
    if (!club.Database().empty())
        args << QStringLiteral("--database") << QString::fromStdString(club.Database());
    admin.start(QStringLiteral(VEXIL_CLUB_PROGRAM), args << QStringLiteral("pause") << QStringLiteral("chat")
                                                         << QStringLiteral("on"));
    // The page is read again only once the command has ended with success; sooner, it could still
    // show the chat.
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitCode(), 0);
    const QString paused = QString::fromUtf8(HttpGet(club.Url("/")).Body);
    EXPECT_FALSE(paused.contains(QStringLiteral("Hello club")));
    // Pausing the chat leaves the records alone. This also keeps the check above honest, as an
    // empty answer would have no "Hello club" either.
    EXPECT_EQ(TableRows(paused, QStringLiteral("top48")).size(), 4);
}
