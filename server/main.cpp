// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-club: the Vexil club server and its operator's commands.

#include "server/ClubAdmin.h"
#include "server/ClubInfo.h"
#include "server/ClubLog.h"
#include "server/ClubMetrics.h"
#include "server/ClubServer.h"
#include "server/ClubStore.h"
#include "server/FtpSidecar.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sodium.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace vexil::club {

namespace {

const char Usage[] = R"(vexil-club: the Vexil club server.

Usage:
  vexil-club serve [--listen HOST:PORT] [--data DIR] [--database URL] [--ftp-listen HOST:PORT]
                   [--public-url URL] [--play DIR] [--tls-cert FILE --tls-key FILE]
                   [--ftp-tls-cert FILE --ftp-tls-key FILE]
                   [--chat-interval SECONDS] [--signin-failures N] [--at-once N]
                   [--min-cycle-seconds SECONDS] [--registrations-per-hour N]
                   [--trusted-proxy ADDRESS]... [--threads N] [--metrics-listen HOST:PORT]
  vexil-club admin [--data DIR] [--database URL] [--as NAME] COMMAND ...
  vexil-club --help

serve    runs the club in the foreground until Ctrl+C or SIGTERM.
  --listen HOST:PORT     where the web side listens (default 127.0.0.1:8048, the address a game
                         without settings looks for).
  --data DIR             the club's folder: database, photos, offer pictures, downloads
                         (default: $XDG_DATA_HOME/vexil-club, else ~/.local/share/vexil-club).
  --database URL         sqlite:PATH (default sqlite:DIR/club.db) or postgresql://USER@HOST/NAME.
  --ftp-listen HOST:PORT also run the photo upload (FTP); members log in with their nick and club
                         password. Without it, photos cannot be uploaded.
  --public-url URL       the address players reach the club at, for the links of the
                         information page (default: http(s)://HOST:PORT of --listen). A club
                         behind a proxy that speaks https for it gives its https:// address here.
                         When it is an https address, the information page names the club's
                         scripts at it, so that the games send passwords only over https.
  --play DIR             the browser edition served at /play/ (default: the one installed with
                         the club, share/vexil-club/play beside the program's folder).
  --tls-cert FILE        the club's certificate (PEM, with its chain) and its private key: the
  --tls-key FILE         web side then speaks https only, and the photo upload requires TLS
                         (explicit, AUTH TLS) for the login and the photo.
  --ftp-tls-cert FILE    a certificate and key for the photo upload alone, for a club whose web
  --ftp-tls-key FILE     side is behind an https proxy (default: --tls-cert and --tls-key).
  --chat-interval S      seconds between two chat messages of one member or address (default 15).
  --signin-failures N    refused sign-ins a minute per nick and per address before all attempts
                         are refused for the rest of that minute (default 10).
  --registrations-per-hour N  new members one address may register in an hour (default 20).
  --min-cycle-seconds S  the shortest time a rated cycle of 100 flags may take from its start to
                         its end (default 120); a faster one is not a game a person played.
  --trusted-proxy ADDR   a proxy in front of the club (a numeric address; repeat for several):
                         a request from it counts as from the address it names last in
                         X-Forwarded-For, for every limit a club sets per address. Without it
                         that header is ignored, and behind a proxy every player shares its
                         address.
  --threads N            request threads at most (default 1024): those worked on, and sign-ins
                         waiting for their password check, which step out of the line
                         meanwhile; a burst of more sign-ins than this waits in line with
                         everyone.
  --at-once N            requests worked on at once (default four a core, at least 8); the
                         others wait their turn, first come first served.
  --metrics-listen HOST:PORT  serves the club's numbers for Prometheus at /metrics on this
                         address of its own (off without it). Keep it on 127.0.0.1 or a private
                         network: it is not for the players.

The club logs one line per notable event on standard error ("vexil-club: event=NAME ...": start,
stop, refused sign-ins, the database lost and regained, admin changes), with the request's id
that its answer carries in X-Request-Id. Passwords, session tokens and e-mails are never logged.

admin    changes the club's data; works while the club runs.
  news                              shows the news item.
  news set TEXT [CAPTION LINK]      sets the news text and its link; shown at the next start.
  news show | news hide             whether the game shows the news once at its start.
  pause top|chat on|off             pauses the world Top Ten or the chat, or resumes it.
  move records|stats|account URL    tells the games a script moved (URL "-" undoes it).
  links store|download URL          the mobile edition's store page and package ("-" removes).
  offers list                       the offers of the advertisement dialog, by number.
  offers add NAME LINK PICTURE      adds an offer; PICTURE is a 48x48 PNG file (copied into the
                                    club's folder) or an http(s) address.
  offers remove N                   removes offer N (the game needs at least four).
  members list | members find TEXT  members (nick, city, country, e-mail, ZuMs, joined).
  members remove NICK               removes a member with profile, photo, results and sessions.
  reset-password NICK               gives the member a new password, printed once; or read from
                                    standard input with --stdin.
  ledger NICK                       every change of the member's ZuMs.
  chat list                         the latest chat messages with their numbers.
  chat delete NUMBER                removes a chat message.
  chat mute NICK DURATION REASON    refuses the nick's chat messages for DURATION (30m, 2h, 7d,
                                    2w or forever); chat unmute NICK lifts it; chat mutes lists.
  ban address ADDR|CIDR DURATION REASON  refuses every request from an address or network;
                                    unban ADDR|CIDR lifts it; bans lists those in force.
  words add|remove WORD...          the word list for nicks, cities, profiles and chat messages,
  words list                        compared without case, separators, repeated letters, ё and
                                    Latin or digit look-alikes of Cyrillic letters.
  members show NICK                 profile, ZuMs and ledger total, sessions and mutes.
  audit [--limit N]                 the latest admin changes (default 20): when, who, what, why.
                                    Who is the system user, and the --as NAME given.
  backup FILE                       copies the whole club (SQLite) into FILE while it runs.
  restore FILE                      puts the club back to the copy in FILE (SQLite); for
                                    PostgreSQL use pg_dump and pg_restore.
)";

struct CommonOptions {
    QString DataDir;
    std::string Database;
};

bool SplitHostPort(const std::string &text, std::string &host, int &port)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    try {
        std::size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
    } catch (...) {
        return false;
    }
}

QString DefaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vexil-club");
}

std::string DatabaseUrl(const CommonOptions &o)
{
    if (!o.Database.empty())
        return o.Database;
    return "sqlite:" + (o.DataDir + QStringLiteral("/club.db")).toStdString();
}

std::string RandomKey()
{
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return hex;
}

// True when the PEM files hold a certificate (with its chain) and that certificate's own key.
bool CertificateFitsKey(const std::string &cert, const std::string &key)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    const bool fits = context && SSL_CTX_use_certificate_chain_file(context, cert.c_str()) == 1
                   && SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) == 1
                   && SSL_CTX_check_private_key(context) == 1;
    SSL_CTX_free(context);
    return fits;
}

// The FTP side's script: beside the program when built, in the shared folder when installed.
std::string FtpScript()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + QStringLiteral("/vexil-club-ftp.py"),
                                     dir + QStringLiteral("/../share/vexil-club/vexil-club-ftp.py")})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath().toStdString();
    return {};
}

// The browser edition: built beside the program's folder in the build tree, in the shared
// folder when installed.
QString PlayDir()
{
    const QString candidate = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vexil-club/play");
    return QFileInfo::exists(candidate + QStringLiteral("/index.html")) ? QFileInfo(candidate).canonicalFilePath()
                                                                         : QString();
}

int Serve(const std::vector<std::string> &args)
{
    CommonOptions common;
    ServerOptions options;
    std::string ftpListen;
    std::string ftpTlsCert;
    std::string ftpTlsKey;
    std::string metricsListen;
    std::string metricsHost;
    int metricsPort = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool hasValue = i + 1 < args.size();
        const auto value = [&]() -> std::string { return args[++i]; };
        if (a == "--listen" && hasValue) {
            if (!SplitHostPort(value(), options.Host, options.Port)) {
                std::cerr << "vexil-club: --listen wants HOST:PORT\n";
                return 2;
            }
        } else if (a == "--data" && hasValue) {
            common.DataDir = QString::fromStdString(value());
        } else if (a == "--database" && hasValue) {
            common.Database = value();
        } else if (a == "--ftp-listen" && hasValue) {
            ftpListen = value();
            std::string host;
            int port = 0;
            if (!SplitHostPort(ftpListen, host, port) || port == 0) {
                std::cerr << "vexil-club: --ftp-listen wants HOST:PORT with a port number\n";
                return 2;
            }
            options.PhotoUploadPort = port;
        } else if (a == "--play" && hasValue) {
            options.PlayDir = QString::fromStdString(value());
        } else if (a == "--public-url" && hasValue) {
            options.PublicUrl = value();
            while (!options.PublicUrl.empty() && options.PublicUrl.back() == '/')
                options.PublicUrl.pop_back();
        } else if (a == "--trusted-proxy" && hasValue) {
            const std::string proxy = value();
            in6_addr parsed{};
            if (inet_pton(AF_INET, proxy.c_str(), &parsed) != 1 && inet_pton(AF_INET6, proxy.c_str(), &parsed) != 1) {
                std::cerr << "vexil-club: --trusted-proxy takes a numeric address, not " << proxy << "\n";
                return 2;
            }
            options.TrustedProxies.push_back(proxy);
        } else if (a == "--tls-cert" && hasValue) {
            options.TlsCert = value();
        } else if (a == "--tls-key" && hasValue) {
            options.TlsKey = value();
        } else if (a == "--ftp-tls-cert" && hasValue) {
            ftpTlsCert = value();
        } else if (a == "--ftp-tls-key" && hasValue) {
            ftpTlsKey = value();
        } else if (a == "--chat-interval" && hasValue) {
            options.Rules.ChatIntervalMs = std::stoll(value()) * 1000;
        } else if (a == "--registrations-per-hour" && hasValue) {
            options.Rules.RegistrationsPerHour = std::max(0, std::stoi(value()));
        } else if (a == "--min-cycle-seconds" && hasValue) {
            options.Rules.MinCycleMs = std::max(0LL, std::stoll(value())) * 1000;
        } else if (a == "--signin-failures" && hasValue) {
            options.Rules.SignInFailuresPerMinute = std::stoi(value());
        } else if (a == "--metrics-listen" && hasValue) {
            metricsListen = value();
            if (!SplitHostPort(metricsListen, metricsHost, metricsPort)) {
                std::cerr << "vexil-club: --metrics-listen wants HOST:PORT\n";
                return 2;
            }
        } else if (a == "--at-once" && hasValue) {
            options.RequestsAtOnce = std::max(1, std::stoi(value()));
        } else if (a == "--threads" && hasValue) {
            options.Threads = std::max(4, std::stoi(value()));
        } else {
            std::cerr << "vexil-club serve: unknown option " << a << " (see vexil-club --help)\n";
            return 2;
        }
    }
    if (options.TlsCert.empty() != options.TlsKey.empty() || ftpTlsCert.empty() != ftpTlsKey.empty()) {
        std::cerr << "vexil-club: a certificate goes with its key: give --tls-cert with --tls-key and "
                     "--ftp-tls-cert with --ftp-tls-key\n";
        return 2;
    }
    // Players reach the club over https (its own TLS, or a proxy's): its cookie goes over https only.
    options.Rules.SecureCookie = !options.TlsCert.empty() || options.PublicUrl.rfind("https://", 0) == 0;
    if (ftpTlsCert.empty()) {
        ftpTlsCert = options.TlsCert;
        ftpTlsKey = options.TlsKey;
    }
    options.PhotoUploadTls = !ftpTlsCert.empty();
    // Read from a running club's folder (systemd's working directory), so made absolute now.
    for (std::string *path : {&options.TlsCert, &options.TlsKey, &ftpTlsCert, &ftpTlsKey}) {
        if (path->empty())
            continue;
        const QFileInfo file(QString::fromStdString(*path));
        if (!file.isReadable()) {
            std::cerr << "vexil-club: cannot read " << *path << "\n";
            return 1;
        }
        *path = file.absoluteFilePath().toStdString();
    }
    for (const auto &[cert, key] : {std::pair(options.TlsCert, options.TlsKey), std::pair(ftpTlsCert, ftpTlsKey)}) {
        if (!cert.empty() && !CertificateFitsKey(cert, key)) {
            std::cerr << "vexil-club: the certificate " << cert << " and the key " << key
                      << " cannot be used together (PEM files of one certificate and its own key are needed)\n";
            return 1;
        }
    }
    if (common.DataDir.isEmpty())
        common.DataDir = DefaultDataDir();
    if (!QDir().mkpath(common.DataDir)) {
        std::cerr << "vexil-club: cannot make the data folder " << common.DataDir.toStdString() << "\n";
        return 1;
    }
    options.DataDir = QFileInfo(common.DataDir).absoluteFilePath();
    if (options.PlayDir.isEmpty())
        options.PlayDir = PlayDir();
    else if (!QFileInfo::exists(options.PlayDir + QStringLiteral("/index.html"))) {
        std::cerr << "vexil-club: " << options.PlayDir.toStdString() << " holds no browser edition (no index.html)\n";
        return 1;
    }
    if (options.PlayDir.isEmpty())
        std::cerr << "vexil-club: the browser edition is not installed: /play/ answers 404\n";

    // Every player's connection is a file: a club with a thousand players at once needs more
    // than the 1,024 a service gets by default, and the system allows a process to raise its
    // own limit up to the hard one.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by one thread that stops the server; every other thread ignores them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ClubStore store(DatabaseUrl(common));
    EnsureClubDefaults(store);
    if (!ftpListen.empty())
        options.IntakeKey = RandomKey();
    ClubServer server(store, options);
    if (!server.TlsReady()) {
        std::cerr << "vexil-club: the certificate " << options.TlsCert << " and the key " << options.TlsKey
                  << " cannot be used together (PEM files of one certificate and its own key are needed)\n";
        return 1;
    }
    if (!server.Bind()) {
        std::cerr << "vexil-club: cannot listen on " << options.Host << ":" << options.Port
                  << " (is another club running there?)\n";
        return 1;
    }
    MetricsServer metrics([&server] {
        server.CheckHealth(); // the database's state as of this scrape
        return ClubMetrics::Get().Render();
    });
    if (!metricsListen.empty() && !metrics.Bind(metricsHost, metricsPort)) {
        std::cerr << "vexil-club: cannot listen for metrics on " << metricsListen << "\n";
        return 1;
    }
    FtpSidecar ftp;
    if (!ftpListen.empty()) {
        const std::string script = FtpScript();
        if (script.empty()) {
            std::cerr << "vexil-club: the FTP side (vexil-club-ftp.py) is not installed beside the program\n";
            return 1;
        }
        FtpSidecar::Setup setup;
        setup.Script = script;
        setup.Listen = ftpListen;
        setup.Root = (options.DataDir + QStringLiteral("/ftp")).toStdString();
        setup.ClubUrl = server.LoopbackUrl();
        setup.ClubCert = options.TlsCert;
        setup.IntakeKey = options.IntakeKey;
        setup.TlsCert = ftpTlsCert;
        setup.TlsKey = ftpTlsKey;
        if (!ftp.Start(setup)) {
            std::cerr << "vexil-club: cannot start the FTP side\n";
            return 1;
        }
    }
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    if (!metricsListen.empty())
        metrics.Start();
    // The games reach an upload that requires TLS through an "ftpes://" address.
    LogEvent("start", {{"url", server.PublicUrl()}, {"database", store.EngineName()},
                       {"data", options.DataDir},
                       {"photo_upload", ftpListen.empty() ? std::string("none")
                                                          : (ftpTlsCert.empty() ? "ftp://" : "ftpes://") + ftpListen},
                       {"metrics", metricsListen.empty() ? std::string("none")
                                                         : "http://" + metricsListen + "/metrics"}});
    server.Run();
    metrics.Stop();
    ftp.Stop();
    // Wake the signal thread if the server stopped some other way.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    LogEvent("stop");
    return 0;
}

} // namespace

} // namespace vexil::club

int main(int argc, char **argv)
{
    using namespace vexil::club;
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0) {
        std::cerr << "vexil-club: libsodium cannot start\n";
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << Usage;
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "serve")
            return Serve(args);
        if (command == "admin")
            return RunAdmin(args, DefaultDataDir().toStdString(), std::cout, std::cerr, std::cin);
    } catch (const std::exception &e) {
        std::cerr << "vexil-club: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "vexil-club: unknown command " << command << " (see vexil-club --help)\n";
    return 2;
}
