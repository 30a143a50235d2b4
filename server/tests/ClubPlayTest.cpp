// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition as a club serves it at /play/, played in headless Chromium by
// web/tests/browser.mjs (puppeteer-core over Debian's Chromium): by touch on a phone, a whole
// cycle by keys, a reload at a checkpoint, every width without sideways scroll, and a whole cycle
// installed and offline whose result then goes to table 148, read back here by the desktop game's
// own reader and seen on the club's web page. With VEXIL_SCREENSHOT_DIR set, the runs leave
// pictures there.

#include "server/tests/ClubProcess.h"
#include "server/tests/WebPageHelpers.h"

#include "core/AnsiText.h"
#include "core/ClubTables.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace vexil;
using namespace vexil::test;

namespace {

// A scenario is ended from outside when its own bound inside the driver did not end it.
constexpr int ScenarioBoundMs = 270000;

struct ScenarioRun {
    bool Ok = false;
    QByteArray Out;
    QString Why;
};

ScenarioRun RunScenario(const ClubProcess &club, const char *scenario)
{
    ScenarioRun run;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString driver = QStringLiteral(VEXIL_WEB_TESTS "/browser.mjs");
    if (node.isEmpty()) {
        run.Why = QStringLiteral("no node on PATH (scripts/setup installs nodejs)");
        return run;
    }
    if (!QFileInfo::exists(QStringLiteral(VEXIL_WEB_TESTS "/../node_modules/puppeteer-core/package.json"))) {
        run.Why = QStringLiteral("web/node_modules lacks puppeteer-core: scripts/setup runs npm ci in web/");
        return run;
    }
    QStringList args{driver, QString::fromLatin1(scenario), QStringLiteral("--club"), club.Url("")};
    if (const QByteArray shots = qgetenv("VEXIL_SCREENSHOT_DIR"); !shots.isEmpty())
        args << QStringLiteral("--screenshots") << QString::fromLocal8Bit(shots);
    QProcess process;
    process.start(node, args);
    if (!process.waitForStarted(10000)) {
        run.Why = QStringLiteral("node did not start: ") + process.errorString();
        return run;
    }
    if (!process.waitForFinished(ScenarioBoundMs)) {
        process.kill();
        process.waitForFinished(5000);
        run.Why = QStringLiteral("the scenario did not end in time");
        return run;
    }
    run.Out = process.readAllStandardOutput();
    run.Why = QString::fromUtf8(process.readAllStandardError());
    run.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// The browser scenarios that touch no more of the club than its files run once, on SQLite.
void SkipOnPostgres()
{
    if (OnPostgres())
        GTEST_SKIP() << "the club's files are served alike on either database";
}

class ClubPlay : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(club_.Ready()) << club_.Log().constData();
    }
    void Expect(const char *scenario)
    {
        const ScenarioRun run = RunScenario(club_, scenario);
        EXPECT_TRUE(run.Ok) << scenario << ": " << run.Why.toStdString() << "\nclub log:\n" << club_.Log().constData();
    }
    ClubProcess club_;
};

TEST_F(ClubPlay, FiveFlagsByTapsOnAPhone)
{
    SkipOnPostgres();
    Expect("taps");
}

TEST_F(ClubPlay, AWholeCycleByKeys)
{
    SkipOnPostgres();
    Expect("keys");
}

TEST_F(ClubPlay, AReloadResumesAtTheCheckpoint)
{
    SkipOnPostgres();
    Expect("checkpoint");
}

TEST_F(ClubPlay, NoSidewaysScrollFrom320Pixels)
{
    SkipOnPostgres();
    Expect("scroll");
}

// The whole of it: installed, offline, a cycle by touch, a refused passport, the send kept until
// the connection is back; then table 148 holds it for the desktop game's mobile tab.
TEST_F(ClubPlay, AnOfflineCycleReachesTheMobileTable)
{
    const ScenarioRun run = RunScenario(club_, "offline-send");
    ASSERT_TRUE(run.Ok) << run.Why.toStdString() << "\nclub log:\n" << club_.Log().constData();
    const QList<QByteArray> lines = run.Out.trimmed().split('\n');
    const QJsonObject sent = QJsonDocument::fromJson(lines.last()).object();
    ASSERT_FALSE(sent.isEmpty()) << run.Out.constData();

    HttpClient http;
    TZuMRecordTable table;
    ASSERT_TRUE(ReadTopRecords(http, club_.Records(), MobileTopTableId, table));
    EXPECT_EQ(table[0].Nick, ToAnsi(sent[QLatin1String("nick")].toString()));
    EXPECT_EQ(table[0].Score, sent[QLatin1String("score")].toInt());
    EXPECT_EQ(table[0].Place, sent[QLatin1String("place")].toInt());
    EXPECT_EQ(table[0].Place, 1);
    EXPECT_EQ(table[0].City, ToAnsi(sent[QLatin1String("city")].toString())) << "Windows-1251 on the wire, as the desktop sends";
    EXPECT_EQ(table[0].R07, "W");
    EXPECT_TRUE(table[1].IsEmpty()) << "one cycle, one entry: the outbox sent it once";
    // The desktop game's own table stays apart.
    TZuMRecordTable desktop;
    ASSERT_TRUE(ReadTopRecords(http, club_.Records(), WorldTopTableId, desktop));
    EXPECT_TRUE(desktop[0].IsEmpty());

    httplib::Client web("127.0.0.1", club_.Port());
    const auto page = web.Get("/");
    ASSERT_TRUE(page);
    const QList<QStringList> rows = TableRows(QString::fromUtf8(page->body), QStringLiteral("top148"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1], sent[QLatin1String("nick")].toString());
    EXPECT_EQ(rows[0][3], QString::number(sent[QLatin1String("score")].toInt()));
}

// The files as any client sees them: the policy, nosniff, revalidation and no way out of the folder.
TEST(ClubPlayFiles, ServedWithTheirPolicyAndNothingElse)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    httplib::Client web("127.0.0.1", club.Port());
    const auto moved = web.Get("/play");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->get_header_value("Location"), "/play/");

    struct Case {
        const char *path;
        int status;
        const char *type;
    };
    const Case cases[] = {
        {"/play/", 200, "text/html; charset=utf-8"},
        {"/play/app.js", 200, "text/javascript; charset=utf-8"},
        {"/play/sw.js", 200, "text/javascript; charset=utf-8"},
        {"/play/style.css", 200, "text/css; charset=utf-8"},
        {"/play/game.json", 200, "application/json"},
        {"/play/manifest.webmanifest", 200, "application/manifest+json"},
        {"/play/flags/vexil001.jpg", 200, "image/jpeg"},
        {"/play/assets/wclick.wav", 200, "audio/wav"},
        {"/play/../club.db", 404, nullptr},
        {"/play/%2e%2e/club.db", 404, nullptr},
        {"/play/.hidden.js", 404, nullptr},
        {"/play/flags/", 404, nullptr},
        {"/play/nothing.js", 404, nullptr},
        {"/play/game.json.bak", 404, nullptr},
    };
    for (const Case &c : cases) {
        const auto res = web.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
        if (c.status != 200)
            continue;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        const std::string policy = res->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << c.path;
        EXPECT_EQ(policy.find("unsafe"), std::string::npos) << c.path;
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << c.path;
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache") << c.path;
        // Asked again with its tag: "not modified", no body.
        const std::string tag = res->get_header_value("ETag");
        ASSERT_FALSE(tag.empty()) << c.path;
        const auto again = web.Get(c.path, httplib::Headers{{"If-None-Match", tag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << c.path;
        EXPECT_TRUE(again->body.empty()) << c.path;
    }
    // No inline script the policy would have to allow.
    const auto index = web.Get("/play/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->body.find("<script>"), std::string::npos);
    EXPECT_EQ(index->body.find(" style="), std::string::npos);
}

// A fresh club's store icon opens its own browser edition; the page behind the old link says so.
TEST(ClubPlayFiles, AFreshClubLinksItsOwnEdition)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    httplib::Client web("127.0.0.1", club.Port());
    const auto info = web.Get("/info.txt");
    ASSERT_TRUE(info);
    const std::string expected = "Google_Play_Link_Vexil=" + club.Url("/play/").toStdString() + "#";
    EXPECT_NE(info->body.find(expected), std::string::npos) << info->body;
    EXPECT_EQ(info->body.find("DownLoad_Link_Vexil"), std::string::npos) << "no package to download";
    const auto old = web.Get("/offers/mobile.html");
    ASSERT_TRUE(old);
    EXPECT_NE(old->body.find("href=\"/play/\""), std::string::npos);
}

} // namespace
