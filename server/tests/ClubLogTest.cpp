// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's log: one line an event, fit for journald, that says who asked (the request's id)
// and never what a member keeps secret.

#include "server/ClubLog.h"
#include "server/tests/ClubProcess.h"

#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <soci/soci.h>

#include <QImage>
#include <QProcess>

#include <set>

using namespace vexil;
using namespace vexil::test;
using vexil::club::LogLine;

// Checks the log from two sides. The first three tests call the functions that build a log line,
// shorten a database problem and make a request id, and compare the results with fixed texts. The
// last two run the real program: one collects secrets while it sends requests, then stops the club
// and searches its log and the admin tool's error output for them. The other runs admin commands
// one after another on a shared data directory and reads each one's error output.
TEST(ClubLog, AnEventIsOneLineOfKeysAndValues)
{
    // Line is built while the table is, so all the calls to LogLine are over before the first
    // comparison. Why is printed only when a case fails.
    struct Case {
        const char *Why;
        std::string Line;
        std::string Expected;
    };
    // Fields come out in the order they are given, after the event and the request. A value with a
    // space, a quote or an equals sign is put in quotes, while dots and underscores need none, as
    // in address=192.0.2.7. In a key or an event the unfit characters are dropped instead, so "a
    // b=c" with a line break becomes abc.
    const Case cases[] = {
        {"plain values as they are, the request after the event",
         LogLine("sign_in_refused", {{"reason", "wrong_credentials"}, {"address", "192.0.2.7"}}, "a1b2c3-1f"),
         "vexil-club: event=sign_in_refused request=a1b2c3-1f reason=wrong_credentials address=192.0.2.7"},
        {"no request: none named", LogLine("stop", {}, ""), "vexil-club: event=stop"},
        {"numbers and yes or no", LogLine("x", {{"n", 42}, {"big", 1234567890123LL}, {"retry", true}}, ""),
         "vexil-club: event=x n=42 big=1234567890123 retry=yes"},
        {"spaces, quotes and equals signs are quoted",
         LogLine("admin", {{"detail", "Hello, \"club\" a=b"}}, ""),
         "vexil-club: event=admin detail=\"Hello, \\\"club\\\" a=b\""},
        {"a line break cannot start a line of its own",
         LogLine("request_failed", {{"problem", "one\nvexil-club: event=forged\r\tx\x01"}}, ""),
         "vexil-club: event=request_failed problem=\"one\\nvexil-club: event=forged\\r\\tx\\x01\""},
        {"an empty value is seen", LogLine("x", {{"nick", ""}}, ""), "vexil-club: event=x nick=\"\""},
        {"a key is the club's own word", LogLine("x y", {{"a b=c\n", "1"}}, ""), "vexil-club: event=xy abc=1"},
        {"secrets by name are hidden whatever they hold",
         LogLine("x", {{"pw", "hunter2"}, {"Password", "a"}, {"token", "abc"}, {"email", "a@b.c"}, {"cookie", "s=1"}},
                 ""),
         "vexil-club: event=x pw=[hidden] Password=[hidden] token=[hidden] email=[hidden] cookie=[hidden]"},
        {"non-ASCII letters stay", LogLine("x", {{"nick", QStringLiteral("Дима")}}, ""), "vexil-club: event=x nick=Дима"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Line, c.Expected) << c.Why;

    // A long value is cut, between letters, and marked so.
    const std::string cut = LogLine("x", {{"about", std::string(299, 'a') + "Жж"}}, "");
    // Ж takes two bytes in UTF-8, so after 299 letters a cut at 300 bytes would fall inside it and
    // leave a broken letter. The whole letter goes instead, and the shortened value stands in
    // quotes although the letters alone would need none.
    EXPECT_EQ(cut, "vexil-club: event=x about=\"" + std::string(299, 'a') + "...\"");
}

TEST(ClubLog, ADatabaseProblemIsLoggedWithoutItsStatementOrValues)
{
    // The message has two lines, and the second holds a member's nick as the key's value. That is
    // why ProblemText may keep no more than the first.
    soci::soci_error failed("ERROR:  duplicate key value violates unique constraint \"members_pkey\"\n"
                            "DETAIL:  Key (nick_key)=(ann) already exists.");
    failed.add_context("while executing \"INSERT INTO members (email) VALUES (:e)\" with :e=\"ann@example.org\"");
    // This must hold before the next check means anything: if what() did not carry the address,
    // ProblemText would pass without having removed it.
    ASSERT_NE(std::string(failed.what()).find("ann@example.org"), std::string::npos) << "the case shows the fault";
    EXPECT_EQ(club::ProblemText(failed), "ERROR:  duplicate key value violates unique constraint \"members_pkey\"");
    // A plain exception with a message of one line comes through unchanged.
    EXPECT_EQ(club::ProblemText(std::runtime_error("the database did not take a write")),
              "the database did not take a write");
}

TEST(ClubLog, RequestIdsAreUniqueAndShareTheProcessPrefix)
{
    // The set drops duplicates, so it reaches 1000 entries only if no two ids are equal.
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(club::NewRequestId());
    EXPECT_EQ(ids.size(), 1000u);
    const std::string first = *ids.begin();
    // The hyphen belongs to the prefix: a1b2c3-1f gives a1b2c3-, which is 7 characters. With no
    // hyphen, npos + 1 wraps to 0, the prefix is empty and the size check fails.
    const std::string prefix = first.substr(0, first.find('-') + 1);
    EXPECT_EQ(prefix.size(), 7u) << first;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the id begins with the prefix.
    for (const std::string &id : ids)
        EXPECT_EQ(id.rfind(prefix, 0), 0u) << id;
}

// A member's password (right and wrong), session token and e-mail pass through every kind of
// request (registration, sign-in, game record, profile, balance, the photo upload's logins and
// the operator's new password), and none of them reaches the log, while the events do.
TEST(ClubLog, NoPasswordTokenOrEMailReachesTheLog)
{
    ClubOptions options;
    options.Ftp = true;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    // The search at the end is for plain substrings, so each of these must be a text that nothing
    // else in the log would contain by chance.
    const QByteArray password = "Kq7Tz3Wm", wrong = "Wr0ngGu3ss", email = "logged@example.org";
    Player member("Logged", password);
    // Player makes up its own address. If it differed from this one, the test would search the log
    // for an address that was never sent.
    ASSERT_EQ(member.User.EMail, email);
    ASSERT_EQ(member.Register(club), 0);
    EXPECT_EQ(member.Register(club), 1) << "the nick is taken: the second registration is refused";
    ASSERT_TRUE(member.SignIn(club));

    // A sign-in of our own, to know its session token and the id of its answer.
    httplib::Client http("127.0.0.1", club.Port());
    http.set_read_timeout(10, 0);
    const httplib::Result signedIn = http.Post("/account", "nick=Logged&pw=" + password.toStdString() + "&label0=0",
                                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(signedIn);
    const std::string cookie = signedIn->get_header_value("Set-Cookie");
    // Takes what stands between the first equals sign and the first semicolon. In
    // "vexil_session=abc; Path=/" they are at 13 and 17, so 3 characters are taken from 14 on.
    const std::string token = cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
    ASSERT_EQ(token.size(), 64u) << cookie;
    // This client keeps no cookies between requests, so the token has to be sent by hand.
    const httplib::Result balance = http.Post("/account", httplib::Headers{{"Cookie", "vexil_session=" + token}},
                                              "nick=Logged&labelzumread=0", "application/x-www-form-urlencoded");
    const httplib::Result refused = http.Post("/account", "nick=Logged&pw=" + wrong.toStdString() + "&label0=0",
                                              "application/x-www-form-urlencoded");
    // Both results are read through the arrow below, which needs an answer to be there.
    ASSERT_TRUE(balance && refused);
    EXPECT_EQ(refused->body, "no");
    const std::string refusedId = refused->get_header_value("X-Request-Id");
    ASSERT_FALSE(refusedId.empty());

    TZuMGame game;
    EXPECT_TRUE(ReadGameRecord(member.Http, club.Account(), "Logged", password, game));
    TInfo14 profile;
    profile.Name1 = "Logged";
    profile.EMailO = "other.logged@example.org";
    EXPECT_TRUE(SaveProfile(member.Http, club.Account(), "Logged", profile));
    // Reading the profile back proves that the second address did reach the club, so its absence
    // from the log means something.
    EXPECT_EQ(ReadProfile(member.Http, club.Account(), "Logged"), profile);

    ServerConfig config;
    LoadServerConfig(config, QByteArray(), QByteArray(), club.Url("/info.txt"));
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QImage(200, 250, QImage::Format_RGB32).save(photo, "JPEG");
    EXPECT_TRUE(UploadPhoto(photo, "Logged", MemberPhotoFtpSettings("Logged", password, config.PhotoUploadCode)));
    EXPECT_FALSE(UploadPhoto(photo, "Logged", MemberPhotoFtpSettings("Logged", wrong, config.PhotoUploadCode)));

    // The operator gives the member a new password: it is printed once, and logged never.
    QProcess admin;
    QStringList adminArgs = {QStringLiteral("admin"), QStringLiteral("--data"), club.Data()};
    // Without this the tool would look in the data directory alone and not find the member in the
    // database the club really uses.
    if (!club.Database().empty())
        adminArgs << QStringLiteral("--database") << QString::fromStdString(club.Database());
    admin.start(QStringLiteral(VEXIL_CLUB_PROGRAM), adminArgs << QStringLiteral("reset-password")
                                                              << QStringLiteral("Logged"));
    ASSERT_TRUE(admin.waitForFinished(60000));
    // The two outputs are kept apart: the new password is expected on standard output and the
    // event on standard error, and only the latter is searched for secrets.
    const QByteArray adminOut = admin.readAllStandardOutput(), adminErr = admin.readAllStandardError();
    ASSERT_TRUE(adminOut.startsWith("New password of Logged: ")) << adminOut.constData();
    const QByteArray newPassword = adminOut.mid(adminOut.indexOf(": ") + 2).trimmed();
    ASSERT_EQ(newPassword.size(), 12);
    EXPECT_TRUE(adminErr.contains("event=admin command=\"reset-password Logged\"")) << adminErr.constData();

    // The club is stopped before its log is read, so that the stop event is in it.
    EXPECT_TRUE(club.Stop());
    const QByteArray log = club.Log() + adminErr;
    for (const QByteArray &secret : {password, wrong, email, QByteArray("other.logged@example.org"),
                                     QByteArray::fromStdString(token), newPassword})
        EXPECT_FALSE(log.contains(secret)) << secret.constData() << " is in the log:\n" << log.constData();

    // The events are there, the refusal under the id its answer carried.
    const QByteArray expected[] = {"vexil-club: event=start ",
                                   "vexil-club: event=sign_in_refused request=" + QByteArray::fromStdString(refusedId)
                                       + " reason=wrong_credentials address=127.0.0.1",
                                   "event=photo_published", "vexil-club: event=stop"};
    for (const QByteArray &line : expected)
        EXPECT_TRUE(log.contains(line)) << line.constData() << " is not in the log:\n" << log.constData();
    // Lines without the club's prefix are passed over. One that has it must go straight on to an
    // event.
    for (const QByteArray &line : log.split('\n'))
        if (line.startsWith("vexil-club: "))
            EXPECT_TRUE(line.startsWith("vexil-club: event=")) << line.constData();
}

// What the operator changes is logged, with the command; what only shows the club, or a change
// that did not happen, is not.
TEST(ClubLog, AdminChangesAreLoggedAndLookingIsNot)
{
    // The cases share this directory and run in order, so "news hide" finds the news that the case
    // before it set.
    QTemporaryDir data;
    struct Case {
        QStringList Command;
        const char *Logged; // the line's tail, or nullptr for no line
    };
    // The expected texts end at "by=", which leaves open who ran the command. An argument with a
    // space is quoted within the command, and those quotes are escaped again in the value.
    const Case cases[] = {
        {{QStringLiteral("pause"), QStringLiteral("chat"), QStringLiteral("on")},
         "event=admin command=\"pause chat on\" by="},
        {{QStringLiteral("news"), QStringLiteral("set"), QStringLiteral("Hello club")},
         "event=admin command=\"news set \\\"Hello club\\\"\" by="},
        {{QStringLiteral("news"), QStringLiteral("hide")}, "event=admin command=\"news hide\" by="},
        {{QStringLiteral("news")}, nullptr},
        {{QStringLiteral("offers"), QStringLiteral("list")}, nullptr},
        {{QStringLiteral("members"), QStringLiteral("list")}, nullptr},
        {{QStringLiteral("chat"), QStringLiteral("delete"), QStringLiteral("99999")}, nullptr}, // no such message
    };
    for (const Case &c : cases) {
        QProcess admin;
        admin.start(QStringLiteral(VEXIL_CLUB_PROGRAM),
                    QStringList{QStringLiteral("admin"), QStringLiteral("--data"), data.path()} + c.Command);
        ASSERT_TRUE(admin.waitForFinished(60000));
        const QByteArray err = admin.readAllStandardError();
        const QByteArray joined = c.Command.join(u' ').toUtf8();
        if (c.Logged)
            EXPECT_TRUE(err.contains(QByteArray("vexil-club: ") + c.Logged)) << joined.constData() << ": " << err.constData();
        else
            EXPECT_FALSE(err.contains("event=admin")) << joined.constData() << ": " << err.constData();
    }
}
