// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// A club behind a proxy: the limits it sets per address count each player's own address, which
// only a proxy the host named may tell it. Played through a real nginx, with the sample
// configuration the club's package ships, in front of two club processes on one database.

#include "server/ClubServer.h"
#include "server/tests/ClubProcess.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/prctl.h>

using namespace vexil;
using namespace vexil::test;

TEST(ClubProxy, TheAddressARequestComesFrom)
{
    const std::vector<std::string> trusted = {"127.0.0.1", "10.0.0.5", "::1"};
    struct Case {
        const char *what;
        std::string peer;
        std::vector<std::string> forwardedFor;
        std::string from;
    };
    const Case cases[] = {
        {"straight to the club", "203.0.113.7", {}, "203.0.113.7"},
        {"a stranger's own header is not believed", "203.0.113.7", {"198.51.100.1"}, "203.0.113.7"},
        {"through the proxy", "127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
        {"what came before the proxy's entry is the client's word", "127.0.0.1", {"10.9.9.9, 198.51.100.1"},
         "198.51.100.1"},
        {"through two proxies of ours", "127.0.0.1", {"198.51.100.1, 10.0.0.5"}, "198.51.100.1"},
        {"several headers read in order as one list", "127.0.0.1", {"10.9.9.9", "198.51.100.1"}, "198.51.100.1"},
        {"the proxy as an IPv4 address mapped into IPv6", "::ffff:127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
        {"a player over IPv6", "::1", {"2001:db8::1"}, "2001:db8::1"},
        {"the proxy names nobody", "127.0.0.1", {}, "127.0.0.1"},
        {"the proxy's entry is not an address", "127.0.0.1", {"unknown"}, "127.0.0.1"},
        {"an address with a port is not an address", "127.0.0.1", {"198.51.100.1:4444"}, "127.0.0.1"},
        {"nonsense before a good entry", "127.0.0.1", {"<script>, 198.51.100.1"}, "198.51.100.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(club::ClientAddress(c.peer, c.forwardedFor, trusted), c.from) << c.what;
    EXPECT_EQ(club::ClientAddress("127.0.0.1", {"198.51.100.1"}, {}), "127.0.0.1") << "no proxy is trusted";
}

namespace {

// nginx on a free port of 127.0.0.1, in front of the given club processes, configured by the
// sample the package ships: its https lines taken out (plain http here) and its list of club
// processes replaced.
class Nginx {
public:
    explicit Nginx(const std::vector<int> &clubPorts) : port_(FreePort())
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        QFile sampleFile(QStringLiteral(VEXIL_NGINX_SAMPLE));
        if (program.isEmpty() || !sampleFile.open(QIODevice::ReadOnly)) {
            problem_ = "nginx or the sample configuration is not there (bash scripts/setup installs nginx)";
            return;
        }
        QString site = QString::fromUtf8(sampleFile.readAll());
        QString upstream;
        for (int port : clubPorts)
            upstream += QStringLiteral("    server 127.0.0.1:%1;\n").arg(port);
        const int listens = site.count(QStringLiteral("listen 443 ssl;"));
        site.replace(QStringLiteral("listen 443 ssl;"), QStringLiteral("listen 127.0.0.1:%1;").arg(port_));
        site.remove(QRegularExpression(QStringLiteral("^\\s*ssl_[^\\n]*\\n"), QRegularExpression::MultilineOption));
        site.remove(QRegularExpression(QStringLiteral("^\\s*server 127\\.0\\.0\\.1:\\d+;\\n"),
                                       QRegularExpression::MultilineOption));
        const int upstreams = site.count(QStringLiteral("upstream vexil_club {\n"));
        site.replace(QStringLiteral("upstream vexil_club {\n"), QStringLiteral("upstream vexil_club {\n") + upstream);
        if (listens != 1 || upstreams != 1) {
            problem_ = "the sample configuration no longer has one https server and one list of club processes";
            return;
        }
        const QString d = dir_.path();
        WriteFile(d + QStringLiteral("/site.conf"), site);
        WriteFile(d + QStringLiteral("/nginx.conf"),
                  QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                 "events { worker_connections 256; }\n"
                                 "http {\n    access_log off;\n    client_body_temp_path %1/body;\n"
                                 "    proxy_temp_path %1/proxy;\n    fastcgi_temp_path %1/fastcgi;\n"
                                 "    uwsgi_temp_path %1/uwsgi;\n    scgi_temp_path %1/scgi;\n"
                                 "    include %1/site.conf;\n}\n")
                      .arg(d));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start(program, {QStringLiteral("-p"), d, QStringLiteral("-e"), d + QStringLiteral("/error.log"),
                                 QStringLiteral("-c"), d + QStringLiteral("/nginx.conf")});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until && process_.state() != QProcess::NotRunning) {
            if (Accepts(port_)) {
                ready_ = true;
                return;
            }
            process_.waitForFinished(20);
        }
        problem_ = "nginx did not start";
    }
    ~Nginx()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool Ready() const { return ready_; }
    int Port() const { return port_; }
    QString Url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
    }
    std::string Problem() const
    {
        QFile log(dir_.path() + QStringLiteral("/error.log"));
        return problem_ + "\n" + (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
    }

private:
    static void WriteFile(const QString &path, const QString &text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    int port_;
    QProcess process_;
    bool ready_ = false;
    std::string problem_;
};

} // namespace

TEST(ClubProxy, BehindNginxEveryPlayerHasLimitsOfTheirOwnOnEveryProcess)
{
    ClubOptions options;
    options.SignInFailures = 3;
    options.ChatIntervalS = 15;
    options.RegistrationsPerHour = 1;
    options.TrustedProxies = {"127.0.0.1"};
    ClubProcess one(options);
    ASSERT_TRUE(one.Ready()) << one.Log().constData();
    options.Database = one.StoreUrl();
    ClubProcess two(options);
    ASSERT_TRUE(two.Ready()) << two.Log().constData();
    Nginx nginx({one.Port(), two.Port()});
    ASSERT_TRUE(nginx.Ready()) << nginx.Problem();
    const QString account = nginx.Url("/account"), records = nginx.Url("/records");

    // Three players on three machines, all through the proxy.
    Player ann("Ann", "pw12"), bob("Bob", "pw34"), eve("Eve", "pw56");
    ann.Http.SetSourceAddressForTesting("127.0.0.2");
    bob.Http.SetSourceAddressForTesting("127.0.0.3");
    eve.Http.SetSourceAddressForTesting("127.0.0.4");

    // One registration an hour per address: each machine has its own.
    EXPECT_EQ(RegisterMember(ann.Http, account, ann.User), 0);
    EXPECT_EQ(RegisterMember(bob.Http, account, bob.User), 0) << "another machine's registration";
    Player annsFriend("Zoe", "pw78");
    annsFriend.Http.SetSourceAddressForTesting("127.0.0.2");
    EXPECT_EQ(RegisterMember(annsFriend.Http, account, annsFriend.User), 2) << "a second one from Ann's machine";

    // Eve guesses Ann's password. Her machine is held, whichever process each guess reached ...
    TZuMUser read;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(SignIn(eve.Http, account, "Ann", "wrong" + QByteArray::number(i), read));
    EXPECT_EQ(SignInFrom("127.0.0.4", nginx.Port(), "Ann", "pw12"), "no") << "Eve got through";
    // ... and no header of her own frees it, through the proxy or straight to a process.
    EXPECT_EQ(SignInFrom("127.0.0.4", nginx.Port(), "Ann", "pw12", "X-Forwarded-For: 127.0.0.9\r\n"), "no");
    EXPECT_EQ(SignInFrom("127.0.0.4", two.Port(), "Ann", "pw12", "X-Forwarded-For: 127.0.0.9\r\n"), "no");
    // Ann and Bob, at their own machines, sign in as always.
    EXPECT_TRUE(SignIn(ann.Http, account, "Ann", "pw12", read)) << "Eve's guesses locked Ann out";
    EXPECT_TRUE(SignIn(bob.Http, account, "Bob", "pw34", read)) << "Eve's guesses locked the club";

    // The chat's pause between two messages holds each member and machine, not the whole club.
    EXPECT_EQ(PostRecord(ann.Http, records, 100, "Ann", "Kazan", "1-001", 1, "W", "t", "hello"), 1);
    EXPECT_EQ(PostRecord(bob.Http, records, 100, "Bob", "Kazan", "1-001", 1, "W", "t", "hi"), 1)
        << "Bob waits for Ann's pause";
    EXPECT_NE(PostRecord(ann.Http, records, 100, "Ann", "Kazan", "1-001", 1, "W", "t", "again"), 1)
        << "Ann's own pause";
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(eve.Http, records, 100, chat));
    EXPECT_EQ(chat[0].R10, "hi");
    EXPECT_EQ(chat[1].R10, "hello");

    // The club's internal door is closed at the proxy.
    EXPECT_EQ(HttpGet(nginx.Url("/club-internal/photo")).Status, 404);
}
