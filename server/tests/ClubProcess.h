// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real vexil-club for the tests: started on 127.0.0.1 at free ports with a data folder of its
// own, gone with the test (SIGTERM in the destructor, and the kernel ends it if the test
// program dies first).

#include "online/ClubRecords.h"
#include "online/ClubRequests.h"
#include "online/HttpClient.h"
#include "server/store/StoreBackend.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <soci/soci.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {

// A port nothing listens on right now (the system's pick, released at once).
inline int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// A connection to the club on 127.0.0.1 from a loopback address of our choice (127.0.0.2 is
// another machine to the club), reads bounded by `boundS`; -1 when it cannot be made.
inline int ConnectFrom(const char *source, int port, int boundS = 10)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(quint16(port));
    timeval bound{boundS, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    if (bind(sock, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
        || connect(sock, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// A post to one of the club's scripts sent from a loopback address of our choice (127.0.0.2 is
// another machine to the club), with any header lines of the client's own; its answer's body.
inline std::string PostToFrom(const char *source, int port, const std::string &path, const std::string &body,
                              const std::string &extraHeader = {})
{
    const int sock = ConnectFrom(source, port);
    std::string answer;
    if (sock >= 0) {
        const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                  + extraHeader
                                  + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                                  + std::to_string(body.size()) + "\r\n\r\n" + body;
        send(sock, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        ssize_t n = 0;
        while ((n = recv(sock, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, std::size_t(n));
        close(sock);
    }
    const std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string("<no answer>") : answer.substr(at + 4);
}

inline std::string PostFrom(const char *source, int port, const std::string &body,
                            const std::string &extraHeader = {})
{
    return PostToFrom(source, port, "/account", body, extraHeader);
}

inline std::string SignInFrom(const char *source, int port, const std::string &nick, const std::string &pw,
                              const std::string &extraHeader = {})
{
    return PostFrom(source, port, "nick=" + nick + "&pw=" + pw + "&label0=0", extraHeader);
}

inline bool Accepts(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// The same tests run once on SQLite and once on PostgreSQL: ctest sets VEXIL_CLUB_TEST_ENGINE
// for the second run, and scripts/test gives the address of a throwaway cluster in
// VEXIL_TEST_POSTGRES (a URL whose database is only used to create and drop others).
inline bool OnPostgres()
{
    const char *engine = std::getenv("VEXIL_CLUB_TEST_ENGINE");
    return engine && std::string(engine) == "postgresql";
}

inline std::string PostgresAdminUrl()
{
    const char *url = std::getenv("VEXIL_TEST_POSTGRES");
    return url ? std::string(url) : std::string();
}

// A fresh PostgreSQL database for one test, dropped with it.
class PostgresDatabase {
public:
    PostgresDatabase()
    {
        static std::atomic<int> counter{0};
        name_ = "vexil_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        ok_ = Run("CREATE DATABASE " + name_);
    }
    ~PostgresDatabase()
    {
        if (ok_)
            Run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    PostgresDatabase(const PostgresDatabase &) = delete;
    PostgresDatabase &operator=(const PostgresDatabase &) = delete;

    bool Ok() const { return ok_; }
    // The admin address with this database's name in place of its own.
    std::string Url() const
    {
        std::string url = PostgresAdminUrl();
        const std::size_t query = url.find('?');
        const std::string tail = query == std::string::npos ? std::string() : url.substr(query);
        if (query != std::string::npos)
            url.resize(query);
        const std::size_t slash = url.rfind('/');
        return url.substr(0, slash + 1) + name_ + tail;
    }

private:
    static bool Run(const std::string &statement)
    {
        PGconn *connection = PQconnectdb(PostgresAdminUrl().c_str());
        bool ok = false;
        if (PQstatus(connection) == CONNECTION_OK) {
            PGresult *result = PQexec(connection, statement.c_str());
            ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        PQfinish(connection);
        return ok;
    }

    std::string name_;
    bool ok_ = false;
};

struct ClubOptions {
    bool Ftp = false;
    int ChatIntervalS = 0; // most tests chat more than once every 15 seconds
    int SignInFailures = 10;
    // Another club process's database, to run two processes as one club.
    std::string Database;
    // A certificate and key: the club speaks https, and its FTP side (with Ftp) TLS only.
    std::string TlsCert;
    std::string TlsKey;
    // A plain club behind an https proxy: its public address and the upload's own certificate.
    std::string PublicUrl;
    std::string FtpTlsCert;
    std::string FtpTlsKey;
    // The shortest rated cycle the club takes: none for most tests, which play cycles at once.
    int MinCycleS = 0;
    int RegistrationsPerHour = 1000; // tests register many members from 127.0.0.1
    std::vector<std::string> TrustedProxies;
    bool Metrics = false; // serve /metrics on a port of its own (MetricsPort)
};

class ClubProcess {
public:
    explicit ClubProcess(ClubOptions options = {}) : options_(options)
    {
        port_ = FreePort();
        if (options_.Ftp)
            ftpPort_ = FreePort();
        if (options_.Metrics)
            metricsPort_ = FreePort();
        std::vector<std::string> args = {VEXIL_CLUB_PROGRAM, "serve", "--listen",
            "127.0.0.1:" + std::to_string(port_), "--data", Data().toStdString(), "--chat-interval",
            std::to_string(options_.ChatIntervalS), "--signin-failures", std::to_string(options_.SignInFailures),
            "--min-cycle-seconds", std::to_string(options_.MinCycleS), "--registrations-per-hour",
            std::to_string(options_.RegistrationsPerHour)};
        if (!options_.Database.empty()) {
            database_ = options_.Database;
        } else if (OnPostgres()) {
            postgres_ = std::make_unique<PostgresDatabase>();
            if (!postgres_->Ok())
                return;
            database_ = postgres_->Url();
        }
        if (!database_.empty()) {
            args.push_back("--database");
            args.push_back(database_);
        }
        if (options_.Ftp) {
            args.push_back("--ftp-listen");
            args.push_back("127.0.0.1:" + std::to_string(ftpPort_));
        }
        if (!options_.TlsCert.empty())
            args.insert(args.end(), {"--tls-cert", options_.TlsCert, "--tls-key", options_.TlsKey});
        if (!options_.FtpTlsCert.empty())
            args.insert(args.end(), {"--ftp-tls-cert", options_.FtpTlsCert, "--ftp-tls-key", options_.FtpTlsKey});
        if (!options_.PublicUrl.empty())
            args.insert(args.end(), {"--public-url", options_.PublicUrl});
        for (const std::string &proxy : options_.TrustedProxies)
            args.insert(args.end(), {"--trusted-proxy", proxy});
        if (options_.Metrics)
            args.insert(args.end(), {"--metrics-listen", "127.0.0.1:" + std::to_string(metricsPort_)});
        args_ = std::move(args);
        Start();
    }

    // Kills the process outright (SIGKILL: no chance to finish anything) and waits for its end.
    void Kill()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        ready_ = false;
    }

    // Starts the process again on the same port, data folder and database.
    bool Restart()
    {
        Kill();
        Start();
        return ready_;
    }

    ~ClubProcess() { Stop(); }

    // SIGTERM, a bounded wait, then the hard way. True when the club ended by itself with 0.
    bool Stop()
    {
        if (pid_ <= 0)
            return false;
        kill(pid_, SIGTERM);
        int status = 0;
        const pid_t pid = pid_;
        pid_ = -1;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }

    ClubProcess(const ClubProcess &) = delete;
    ClubProcess &operator=(const ClubProcess &) = delete;

    bool Ready() const { return ready_; }
    pid_t Pid() const { return pid_; }
    int Port() const { return port_; }
    int FtpPort() const { return ftpPort_; }
    int MetricsPort() const { return metricsPort_; }
    QString Data() const { return dir_.path() + QStringLiteral("/data"); }
    // The --database address, empty for the SQLite file in the data folder.
    const std::string &Database() const { return database_; }
    // The address of the club's database either way, as --database takes it.
    std::string StoreUrl() const
    {
        return database_.empty() ? "sqlite:" + (Data() + QStringLiteral("/club.db")).toStdString() : database_;
    }
    QString Url(const char *path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(options_.TlsCert.empty() ? QStringLiteral("http") : QStringLiteral("https"))
            .arg(port_)
            .arg(QString::fromLatin1(path));
    }
    QString Account() const { return Url("/account"); }
    QString Records() const { return Url("/records"); }
    QString Stats() const { return Url("/stats"); }
    // What the club wrote to its log, for a failing test's message.
    QByteArray Log() const
    {
        QFile file(dir_.path() + QStringLiteral("/club.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void Start()
    {
        if (args_.empty())
            return;
        const std::string log = (dir_.path() + QStringLiteral("/club.log")).toStdString();
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            // Appended to, so that a restarted club's log follows the earlier one's.
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char *> argv;
            for (std::string &a : args_)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Bounded wait until both sides answer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (Accepts(port_) && (!options_.Ftp || Accepts(ftpPort_))
                && (!options_.Metrics || Accepts(metricsPort_))) {
                ready_ = true;
                break;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ClubOptions options_;
    std::vector<std::string> args_;
    std::unique_ptr<PostgresDatabase> postgres_; // outlives the process: destroyed after it
    std::string database_;
    QTemporaryDir dir_;
    int port_ = -1;
    int ftpPort_ = -1;
    int metricsPort_ = -1;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// What `vexil-club admin` said and how it ended.
struct AdminRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// The admin tool on the club's own database, as its host types it, with what it reads on
// standard input.
inline AdminRun RunClubAdmin(const ClubProcess &club, QStringList args, const QByteArray &input = {})
{
    QStringList head = {QStringLiteral("admin")};
    if (!club.Database().empty())
        head << QStringLiteral("--database") << QString::fromStdString(club.Database());
    head << QStringLiteral("--data") << club.Data();
    QProcess process;
    process.start(QStringLiteral(VEXIL_CLUB_PROGRAM), head + args);
    process.waitForStarted(10000);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        process.kill();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A player with a game of their own: one client, so one cookie jar, as one running game has.
struct Player {
    HttpClient Http;
    TZuMUser User;

    Player(const QByteArray &nick, const QByteArray &pw, const QByteArray &city = "Kazan",
           const QByteArray &country2 = "1-001", char sex = 'W')
    {
        Http.SetConnectTimeoutForTesting(2000);
        Http.SetDefaultReadBoundForTesting(10000);
        User.Nick = nick;
        User.Pw = pw;
        User.City = city;
        User.Country1 = "Russia";
        User.Country2 = country2;
        User.Sex = sex;
        User.EMail = nick.toLower() + "@example.org";
        User.EMail.replace("(", "").replace(")", "").replace("!", "").replace(",", "").replace("?", "");
        User.DateR = "15.12.2024";
        User.R01 = User.R02 = User.R03 = "xxx";
    }

    int Register(const ClubProcess &club) { return RegisterMember(Http, club.Account(), User); }
    bool SignIn(const ClubProcess &club)
    {
        TZuMUser read;
        return vexil::SignIn(Http, club.Account(), User.Nick, User.Pw, read);
    }
    bool Join(const ClubProcess &club) { return Register(club) == 0 && SignIn(club); }
    qint32 Balance(const ClubProcess &club) { return ReadBalance(Http, club.Account(), User.Nick).value_or(-1); }
};

// A rated cycle as the game saves it, in the fewest writes the club takes: the start (one more
// Kon and the rating's start update), the save at every checkpoint (the score spread so that no
// five puzzles add more than five points), and the end after puzzle 100 with `score` points. A
// cycle saved half-way is taken up at its checkpoint, as the game does; the score it can still
// reach then is what ends it (`played`). True when the club took every write.
inline bool PlayRatedCycle(Player &p, const ClubProcess &club, int score, int *played = nullptr)
{
    TZuMGame g;
    if (!ReadGameRecord(p.Http, club.Account(), p.User.Nick, p.User.Pw, g))
        return false;
    const auto write = [&] { return WriteGameRecord(p.Http, club.Account(), p.User.Nick, p.User.Pw, g); };
    const int savedAt = g.KonL;
    int sofar = savedAt == 0 ? 0 : g.Score;
    if (savedAt == 0) {
        g.Kon += 1;
        const double n = g.Kon, m = n - 1;
        g.Rating = m * (g.Rating - m) / n + n;
    }
    g.KonL = 0;
    g.Score = 0;
    if (!write())
        return false;
    for (int konl = savedAt + 5; konl < 100; konl += 5) {
        sofar = std::clamp(score - (100 - konl), sofar, sofar + 5);
        g.KonL = konl;
        g.Score = sofar;
        if (!write())
            return false;
    }
    const int final = std::clamp(score, sofar, sofar + 5);
    // The game ends the cycle from the record as the club answers it (the rating to 4 decimals).
    g = TZuMGame{};
    if (!ReadGameRecord(p.Http, club.Account(), p.User.Nick, p.User.Pw, g))
        return false;
    const double n = g.Kon;
    g.Best = std::max(g.Best, qint32(final));
    g.Sessions += 1;
    g.Rating = (n * (g.Rating - n) + final) / n + n;
    g.KonL = 0;
    g.Score = 0;
    if (played)
        *played = final;
    return write();
}

// A bonus made due in the club's books, as an accepted rated post makes it, for tests that need
// members with ZuMs but are about something else; the game then claims it as after a post.
inline bool MakeBonusDue(const ClubProcess &club, const QByteArray &nick, long long amount)
{
    soci::session sql;
    club::StoreBackend::ForUrl(club.StoreUrl())->Open(sql);
    const std::string key = nick.toLower().toStdString();
    sql << "UPDATE members SET bonus_due = :a WHERE nick_key = :k", soci::use(amount), soci::use(key);
    return true;
}

// A played rated cycle, then its post to the rated table: the place, or -1.
inline qint32 PostRated(Player &p, const ClubProcess &club, int score)
{
    if (!PlayRatedCycle(p, club, score))
        return -1;
    return PostRecord(p.Http, club.Records(), 348, p.User.Nick, p.User.City, p.User.Country1, score,
                      QByteArray(1, p.User.Sex), "#", "#");
}

} // namespace vexil::test
