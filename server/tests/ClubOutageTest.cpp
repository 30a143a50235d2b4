// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club without its database: every answer must read as a failure to the game, never as data
// the game would take, show or write back.

#include "server/tests/ClubProcess.h"
#include "server/tests/MetricsScrape.h"

#include "server/ClubRules.h"
#include "server/ClubWire.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace vexil;
using namespace vexil::test;

namespace {

// A club whose every operation fails as the real one's do when its store throws.
class FailingClub {
public:
    FailingClub()
    {
        using club::ClubRules;
        const auto failing = [](ClubRules::Script script) {
            return [script](const httplib::Request &req, httplib::Response &res) {
                const std::optional<club::WireFields> fields =
                    club::WireFields::Parse(QByteArray::fromStdString(req.body));
                const QByteArray bytes = club::AnswerBytes(
                    fields ? ClubRules::FailureAnswer(script, *fields) : QString::fromLatin1(club::ErrorAnswer));
                res.set_content(bytes.toStdString(), club::AnswerContentType);
            };
        };
        server_.Post("/account", failing(ClubRules::Script::Account));
        server_.Post("/records", failing(ClubRules::Script::Records));
        server_.Post("/stats", failing(ClubRules::Script::Statistics));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FailingClub()
    {
        server_.stop();
        thread_.join();
    }
    QString Url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// Takes a PostgreSQL club's database away (no new connections, every open one ended) and back,
// or (`endOnly`) ends every connection the club has open, as a database restart does.
bool SetReachable(const ClubProcess &club, bool reachable, bool endOnly = false)
{
    const std::string url = club.Database();
    const std::string name = url.substr(url.rfind('/') + 1, url.find('?') == std::string::npos
                                                                 ? std::string::npos
                                                                 : url.find('?') - url.rfind('/') - 1);
    PGconn *admin = PQconnectdb(PostgresAdminUrl().c_str());
    bool ok = PQstatus(admin) == CONNECTION_OK;
    const std::string statements[] = {
        "ALTER DATABASE " + name + (reachable ? " ALLOW_CONNECTIONS true" : " ALLOW_CONNECTIONS false"),
        reachable && !endOnly
            ? std::string("SELECT 1")
            : "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'",
    };
    for (const std::string &statement : statements) {
        if (!ok)
            break;
        PGresult *result = PQexec(admin, statement.c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
    }
    PQfinish(admin);
    return ok;
}

} // namespace

TEST(ClubOutage, EveryFailedReadIsAFailureToTheGameNeverData)
{
    FailingClub club;
    HttpClient http;
    const QString account = club.Url("/account"), records = club.Url("/records"), stats = club.Url("/stats");
    struct Case {
        const char *what;
        std::function<bool()> failed;
    };
    const Case cases[] = {
        {"sign-in", [&] { TZuMUser user; return !SignIn(http, account, "Ann", "pw12", user); }},
        {"game record", [&] { TZuMGame game{}; return !ReadGameRecord(http, account, "Ann", "pw12", game); }},
        {"balance", [&] { return !ReadBalance(http, account, "Ann").has_value(); }},
        {"profile", [&] { return ReadProfile(http, account, "Ann") == TInfo14{}; }},
        {"member count", [&] { return ReadMemberCount(http, account) == -1; }},
        {"place of a rating", [&] { return PostRating(http, account, 80.5) == -1; }},
        {"game record write", [&] { return !WriteGameRecord(http, account, "Ann", "pw12", TZuMGame{}); }},
        {"transfer", [&] { return !AddToBalance(http, account, "Bob", 5); }},
        {"world Top Ten", [&] { TZuMRecordTable t{}; return !ReadTopRecords(http, records, 48, t); }},
        {"chat", [&] { TZuMRecordTable t{}; return !ReadTopRecords(http, records, 100, t); }},
        {"own records", [&] { TZuMRecordTable t{}; return !ReadOwnRecords(http, records, 348, "Ann", "Kazan", t); }},
        {"record count", [&] { return ReadRecordCount(http, records, 48) == -1; }},
        {"record post", [&] { return PostRecord(http, records, 48, "Ann", "Kazan", "1-001", 95, "W", "#", "#") == -1; }},
        {"statistics", [&] { TZuMStat s{}; return !ReadStats(http, stats, 48, s); }},
        {"start count", [&] { return !PostStartStats(http, stats, 48, 1, 0); }},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.failed()) << c.what << " read a failing club's answer as a success";
}

TEST(ClubOutage, ARecordOfFiveCyclesSurvivesADatabaseOutageDuringARatedStart)
{
    if (!OnPostgres())
        GTEST_SKIP() << "a database taken away from a running club: the PostgreSQL run";
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    for (const int score : {80, 96, 90, 85, 91})
        ASSERT_TRUE(PlayRatedCycle(ann, club, score));

    ASSERT_TRUE(SetReachable(club, false));
    // The rated start as the game makes it: read the record, and only when that worked, write
    // it back with one more cycle begun.
    TZuMGame read{};
    const bool readOk = ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", read);
    EXPECT_FALSE(readOk) << "the outage read as a record of " << read.Kon << " cycles";
    ASSERT_TRUE(SetReachable(club, true));
    if (readOk) {
        read.Kon += 1;
        WriteGameRecord(ann.Http, club.Account(), "Ann", "pw12", read);
    }

    // The club finds its database again by itself, within seconds.
    TZuMGame after{};
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i) {
        after = TZuMGame{};
        back = ReadGameRecord(ann.Http, club.Account(), "Ann", "pw12", after);
        if (!back)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(back) << "no answer 10 s after the database came back\n" << club.Log().constData();
    EXPECT_EQ(after.Kon, 5);
    EXPECT_EQ(after.Sessions, 5);
    EXPECT_EQ(after.Best, 96);
}

// A database that ends the club's connections (a restart, an administrator's
// pg_terminate_backend) costs the players nothing: every request goes on, on connections opened
// anew.
TEST(ClubOutage, EndedDatabaseConnectionsAreOpenedAnewAndNoRequestFails)
{
    if (!OnPostgres())
        GTEST_SKIP() << "a database server's connections: the PostgreSQL run";
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    for (int round = 0; round < 3; ++round) {
        // Every connection of the pool has served, and is then ended under it.
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(ReadMemberCount(ann.Http, club.Account()), 1);
        ASSERT_TRUE(SetReachable(club, true, true));
        int failed = 0;
        for (int i = 0; i < 40; ++i) {
            failed += ReadMemberCount(ann.Http, club.Account()) == 1 ? 0 : 1;
            failed += ann.Balance(club) == 0 ? 0 : 1;
        }
        EXPECT_EQ(failed, 0) << "round " << round << "\n" << club.Log().constData();
    }
}

// The health check a load balancer asks: 200 while the club reaches its database, 503 while it
// does not, and 200 again by itself once the database is back.
TEST(ClubOutage, TheHealthCheckFollowsTheDatabase)
{
    ClubOptions options;
    options.Metrics = true;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const auto databaseUp = [&] {
        return ScrapeMetrics(club.MetricsPort()).Value("vexil_club_database_up", "vexil_club_database_up");
    };
    httplib::Client client("127.0.0.1", club.Port());
    client.set_read_timeout(10, 0);
    const auto health = [&] {
        const httplib::Result result = client.Get("/healthz");
        return result ? result->status : -1;
    };
    EXPECT_EQ(health(), 200);
    EXPECT_EQ(databaseUp(), 1);
    if (!OnPostgres())
        return; // a SQLite club's database is a file beside it: it cannot go away from under it

    ASSERT_TRUE(SetReachable(club, false));
    EXPECT_EQ(health(), 503);
    EXPECT_EQ(databaseUp(), 0) << "a scrape checks the database itself";
    ASSERT_TRUE(SetReachable(club, true));
    int status = -1;
    for (int i = 0; i < 100 && status != 200; ++i) {
        status = health();
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 200) << "still unhealthy 10 s after the database came back\n" << club.Log().constData();
    EXPECT_EQ(databaseUp(), 1);
    EXPECT_TRUE(club.Log().contains("event=database_lost ")) << club.Log().constData();
    EXPECT_TRUE(club.Log().contains("event=database_regained")) << club.Log().constData();
}
