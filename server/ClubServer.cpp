// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubServer.h"

#include "server/ClubHttpServer.h"
#include "server/ClubInfo.h"
#include "server/ClubLog.h"
#include "server/ClubMetrics.h"
#include "server/ClubWebPage.h"
#include "server/ClubWire.h"
#include "server/PhotoIntake.h"
#include "server/RequestWorkers.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace vexil::club {

namespace {

constexpr std::size_t MaxBodyBytes = 64 * 1024;
constexpr char IntakeKeyHeader[] = "X-Vexil-Intake-Key";

void Answer(httplib::Response &res, const QString &text)
{
    const QByteArray bytes = AnswerBytes(text);
    res.status = 200;
    res.set_content(bytes.constData(), std::size_t(bytes.size()), AnswerContentType);
}

std::string CookieValue(const httplib::Request &req, const char *name)
{
    const std::string header = req.get_header_value("Cookie");
    const std::string wanted = std::string(name) + "=";
    std::size_t at = 0;
    while (at < header.size()) {
        while (at < header.size() && (header[at] == ' ' || header[at] == ';'))
            ++at;
        const std::size_t end = header.find(';', at);
        const std::string pair = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (pair.rfind(wanted, 0) == 0)
            return pair.substr(wanted.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

bool IsLoopback(const std::string &address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

std::string HtmlPage(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlText(title)
         + "</title></head>\n<body style=\"font-family: sans-serif; max-width: 40em; margin: 2em auto\">\n<h1>"
         + HtmlText(title) + "</h1>\n" + body + "\n</body></html>\n";
}

QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The address in a canonical numeric form (an IPv4 address mapped into IPv6 as IPv4), or empty
// when it is not a numeric address.
std::string CanonicalAddress(std::string_view text)
{
    const std::string address(text);
    unsigned char bytes[sizeof(in6_addr)];
    char out[INET6_ADDRSTRLEN] = "";
    if (inet_pton(AF_INET, address.c_str(), bytes) == 1)
        return inet_ntop(AF_INET, bytes, out, sizeof out) ? out : "";
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1)
        return {};
    const in6_addr *v6 = reinterpret_cast<const in6_addr *>(bytes);
    if (IN6_IS_ADDR_V4MAPPED(v6))
        return inet_ntop(AF_INET, bytes + 12, out, sizeof out) ? out : "";
    return inet_ntop(AF_INET6, bytes, out, sizeof out) ? out : "";
}

// A file under the downloads folder, named by the rest of its address; none for a name that would
// reach outside it, or for a hidden one.
std::optional<std::string> DownloadPath(const QString &folder, const std::string &name)
{
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return std::nullopt;
    for (const QString &part : QString::fromStdString(name).split(u'/'))
        if (part.isEmpty() || part.startsWith(u'.'))
            return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(folder + u'/' + QString::fromStdString(name)).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + u'/'))
        return std::nullopt;
    return file.toStdString();
}

const char *DownloadType(const std::string &path)
{
    static const std::pair<const char *, const char *> types[] = {
        {".apk", "application/vnd.android.package-archive"},
        {".deb", "application/vnd.debian.binary-package"},
        {".zip", "application/zip"},
        {".gz", "application/gzip"},
        {".xz", "application/x-xz"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".pdf", "application/pdf"},
    };
    const QString lower = QString::fromStdString(path).toLower();
    for (const auto &[ending, type] : types)
        if (lower.endsWith(QLatin1String(ending)))
            return type;
    return "application/octet-stream";
}

// The browser edition's files: what each is, and how long a browser may keep it without asking.
struct PlayFileKind {
    const char *Ending;
    const char *Type;
};
constexpr PlayFileKind PlayFileKinds[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".wav", "audio/wav"},
    {".ttf", "font/ttf"},
};

// The page runs only its own files: no inline script or style, no other origin, no framing.
constexpr char PlayPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; font-src 'self'; "
    "media-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

const char *PlayFileType(const std::string &path)
{
    for (const PlayFileKind &kind : PlayFileKinds)
        if (path.size() >= std::strlen(kind.Ending)
            && path.compare(path.size() - std::strlen(kind.Ending), std::string::npos, kind.Ending) == 0)
            return kind.Type;
    return nullptr;
}

} // namespace

std::string ClientAddress(const std::string &peer, const std::vector<std::string> &forwardedFor,
                          const std::vector<std::string> &trustedProxies)
{
    const auto trusted = [&](const std::string &address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    std::string address = CanonicalAddress(peer);
    if (address.empty())
        return peer;
    // Each proxy adds the address it was reached from at the end: read from the end, only as far
    // as the proxies are ours. What comes before the first stranger is the stranger's to say.
    std::vector<std::string> hops;
    for (const std::string &header : forwardedFor)
        for (const QString &hop : QString::fromStdString(header).split(u','))
            hops.push_back(hop.trimmed().toStdString());
    for (auto hop = hops.rbegin(); hop != hops.rend() && trusted(address); ++hop) {
        const std::string next = CanonicalAddress(*hop);
        if (next.empty())
            break; // not an address: nothing before it can be believed either
        address = next;
    }
    return address;
}

std::string RequestAddress(const httplib::Request &req, const std::vector<std::string> &trustedProxies)
{
    std::vector<std::string> forwardedFor;
    if (!trustedProxies.empty())
        for (std::size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i)
            forwardedFor.push_back(req.get_header_value("X-Forwarded-For", i));
    return ClientAddress(req.remote_addr, forwardedFor, trustedProxies);
}

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ClubServer::ClubServer(ClubStore &store, ServerOptions options)
    : store_(store), options_(std::move(options)), rules_(store, options_.Rules),
      http_(std::make_unique<ClubHttpServer>(MaxBodyBytes, options_.TlsCert, options_.TlsKey))
{
    for (std::string &proxy : options_.TrustedProxies)
        proxy = CanonicalAddress(proxy);
    const int threads = options_.Threads;
    const int atOnce = options_.RequestsAtOnce > 0 ? options_.RequestsAtOnce
                                                   : int(std::max(8u, 4 * std::thread::hardware_concurrency()));
    http_->new_task_queue = [threads, atOnce] {
        return new RequestWorkers(std::size_t(std::min(atOnce, threads)), std::size_t(threads));
    };
    http_->set_payload_max_length(MaxBodyBytes);
    http_->set_keep_alive_max_count(1000);
    // An idle kept-alive connection holds a thread and delays a stop by this long.
    http_->set_keep_alive_timeout(5);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_tcp_nodelay(true);
    http_->set_socket_options([this](int sock) {
        // Quick restarts may bind over connections still closing; unlike the library's own
        // choice (SO_REUSEPORT), a second server can never quietly share the port.
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    QDir().mkpath(PhotoDir());
    QDir().mkpath(UploadDir());
    QDir().mkpath(options_.DataDir + QStringLiteral("/files"));
    QDir().mkpath(options_.DataDir + QStringLiteral("/adv"));
    Route();
}

ClubServer::~ClubServer() = default;

QString ClubServer::PhotoDir() const
{
    return options_.DataDir + QStringLiteral("/photos");
}

QString ClubServer::UploadDir() const
{
    return options_.DataDir + QStringLiteral("/ftp/photos");
}

bool ClubServer::TlsReady() const
{
    return http_->is_valid();
}

bool ClubServer::Bind()
{
    if (!http_->is_valid())
        return false;
    if (options_.Port == 0)
        port_ = http_->bind_to_any_port(options_.Host);
    else
        port_ = http_->bind_to_port(options_.Host, options_.Port) ? options_.Port : -1;
    // The library listens with a backlog of 5: when more players connect at once, the kernel
    // drops the rest and their first request waits a second or more for the retry. Listening
    // again on the bound socket only raises the backlog.
    if (port_ > 0 && listenSocket_ >= 0)
        ::listen(listenSocket_, SOMAXCONN);
    return port_ > 0;
}

std::string ClubServer::PublicUrl() const
{
    return options_.PublicUrl.empty() ? LoopbackUrl() : options_.PublicUrl;
}

std::string ClubServer::LoopbackUrl() const
{
    std::string host = options_.Host;
    if (host == "0.0.0.0" || host == "::" || host.empty())
        host = "127.0.0.1";
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return (UsesTls() ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void ClubServer::Run()
{
    http_->ListenAfterBind();
}

void ClubServer::Stop()
{
    http_->stop();
}

bool ClubServer::CheckHealth()
{
    // A connection the database ended is opened anew once, as a request's would be. Only a
    // change of the answer is logged: a monitor asks every few seconds.
    std::string problem;
    bool healthy = false;
    for (int attempt = 1; attempt <= 2 && !healthy; ++attempt) {
        try {
            ClubStore::RequestScope scope(store_);
            healthy = store_.Reachable();
        } catch (const std::exception &e) {
            problem = ProblemText(e);
            if (!(attempt == 1 && ClubStore::TakeConnectionLost()))
                break;
        }
    }
    ClubMetrics::Get().DatabaseUp.Set(healthy ? 1 : 0);
    if (healthy != healthy_.exchange(healthy)) {
        if (healthy)
            LogEvent("database_regained", {}, LogLevel::Notice);
        else
            LogEvent("database_lost", {{"problem", problem}}, LogLevel::Error);
    }
    return healthy;
}

void ClubServer::Route()
{
    using Script = Reply (ClubRules::*)(const WireFields &, const RequestContext &);
    const auto script = [this](Script operation, ClubRules::Script which) {
        return [this, operation, which](const httplib::Request &req, httplib::Response &res) {
            const std::optional<WireFields> fields = WireFields::Parse(QByteArray::fromStdString(req.body));
            if (!fields) {
                request_trace::NoteError(ErrorKind::BadInput);
                Answer(res, QString::fromLatin1(ErrorAnswer));
                return;
            }
            request_trace::SetOperation(ScriptOperation(which, *fields));
            RequestContext context{RequestAddress(req, options_.TrustedProxies), CookieValue(req, SessionCookieName),
                                   NowMs()};
            ClubStore::TakeConnectionLost();
            // A request that met a connection the database had ended is tried once more, on a
            // connection opened anew: a restarted database costs the players nothing.
            for (int attempt = 1;; ++attempt) {
                try {
                    ClubStore::RequestScope scope(store_);
                    rules_.TakeRenewedCookie(); // nothing of an earlier request on this thread
                    const Reply reply = (rules_.*operation)(*fields, context);
                    const std::string renewed = rules_.TakeRenewedCookie();
                    if (!reply.SetCookie.empty())
                        res.set_header("Set-Cookie", reply.SetCookie);
                    else if (!renewed.empty())
                        res.set_header("Set-Cookie", renewed);
                    if (reply.Text == QLatin1String(ErrorAnswer))
                        request_trace::NoteError(ErrorKind::BadInput);
                    Answer(res, reply.Text);
                    return;
                } catch (const std::exception &e) {
                    const bool again = attempt == 1 && ClubStore::TakeConnectionLost();
                    // The database's message alone: what the statement was given can be a
                    // member's e-mail or a password's hash.
                    LogEvent(again ? "connection_lost" : "request_failed",
                             {{"operation", OperationName(ScriptOperation(which, *fields))}, {"problem", ProblemText(e)},
                              {"retry", again}},
                             again ? LogLevel::Warning : LogLevel::Error);
                    if (!again) {
                        ClubMetrics::Get().DatabaseFailures.Add();
                        request_trace::NoteError(ErrorKind::Database);
                        Answer(res, ClubRules::FailureAnswer(which, *fields));
                        return;
                    }
                }
            }
        };
    };
    http_->Post("/account", script(&ClubRules::Account, ClubRules::Script::Account));
    http_->Post("/records", script(&ClubRules::Records, ClubRules::Script::Records));
    http_->Post("/stats", script(&ClubRules::Statistics, ClubRules::Script::Statistics));
    for (const char *path : {"/account", "/records", "/stats"})
        http_->Get(path, [](const httplib::Request &, httplib::Response &res) {
            request_trace::NoteError(ErrorKind::BadInput);
            Answer(res, QString::fromLatin1(ErrorAnswer));
        });

    // For a load balancer or a monitor: 200 while the club reaches its database, 503 while it
    // does not.
    http_->Get("/healthz", [this](const httplib::Request &, httplib::Response &res) {
        const bool healthy = CheckHealth();
        if (!healthy)
            request_trace::NoteError(ErrorKind::Unavailable);
        res.set_header("Cache-Control", "no-store");
        res.status = healthy ? 200 : 503;
        res.set_content(healthy ? "ok\n" : "the database cannot be reached\n", "text/plain; charset=utf-8");
    });

    http_->Get("/info.txt", [this](const httplib::Request &, httplib::Response &res) {
        try {
            ClubStore::RequestScope scope(store_);
            res.set_content(InfoPage(store_, PublicUrl(),
                                     PhotoUploadAddress(PublicUrl(), options_.PhotoUploadPort, options_.PhotoUploadTls)),
                            "text/plain; charset=utf-8");
        } catch (const std::exception &e) {
            LogEvent("request_failed", {{"operation", "info_page"}, {"problem", ProblemText(e)}}, LogLevel::Error);
            res.status = 500;
        }
    });

    http_->Get(R"(/photos/(.*)\.jpg)", [this](const httplib::Request &req, httplib::Response &res) {
        const QString nick = QString::fromUtf8(QByteArray::fromStdString(req.matches[1]));
        const QByteArray bytes =
            ReadWhole(PhotoDir() + u'/' + QString::fromStdString(ClubRules::PhotoFileName(ClubRules::NickKey(nick))));
        if (bytes.isEmpty()) {
            res.status = 404;
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_content(bytes.constData(), std::size_t(bytes.size()), "image/jpeg");
    });

    http_->Get(R"(/adv/(\d{1,3})\.png)", [this](const httplib::Request &req, httplib::Response &res) {
        const QString name = QString::fromStdString(req.matches[1]) + QStringLiteral(".png");
        QByteArray bytes = ReadWhole(options_.DataDir + QStringLiteral("/adv/") + name);
        if (bytes.isEmpty())
            bytes = ReadWhole(QStringLiteral(":/club/adv/") + name);
        if (bytes.isEmpty()) {
            res.status = 404;
            return;
        }
        res.set_content(bytes.constData(), std::size_t(bytes.size()), "image/png");
    });

    http_->Get(R"(/offers/(\d{1,3})\.html)", [this](const httplib::Request &req, httplib::Response &res) {
        const long long position = std::stoll(req.matches[1]);
        for (const Offer &o : store_.Offers()) {
            if (o.Position == position) {
                res.set_content(HtmlPage(o.Name, "<p>One of the Vexil club's offers. Play it in the game: "
                                                 "<a href=\"/\">back to the club</a>.</p>"),
                                "text/html; charset=utf-8");
                return;
            }
        }
        res.status = 404;
    });

    // Where clubs set up before the browser edition sent the phone: the edition itself now.
    http_->Get("/offers/mobile.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(HtmlPage("Vexil on the phone",
                                 "<p>The mobile edition plays in the browser of any phone, tablet or computer: "
                                 "<a href=\"/play/\">open it here</a>, then add it to the home screen. "
                                 "There is nothing to download or install.</p>"
                                 "<p><a href=\"/\">Back to the club</a>.</p>"),
                        "text/html; charset=utf-8");
    });

    http_->Get("/play", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/play/", 301);
    });
    http_->Get(R"(/play/(.*))", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string name = req.matches[1].str().empty() ? std::string("index.html") : req.matches[1].str();
        const char *type = PlayFileType(name);
        const std::optional<std::string> path =
            type && !options_.PlayDir.isEmpty() ? DownloadPath(options_.PlayDir, name) : std::nullopt;
        QFile file(path ? QString::fromStdString(*path) : QString());
        if (!path || !file.open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content("not part of the game\n", "text/plain; charset=utf-8");
            return;
        }
        const QByteArray bytes = file.readAll();
        // The files keep their names from build to build, so a browser asks again every time and
        // gets a short "not modified" while nothing changed; the service worker keeps the game
        // for offline play on its own.
        const std::string tag = '"' + QByteArray::number(qHash(bytes), 16).toStdString() + '-'
                              + std::to_string(bytes.size()) + '"';
        res.set_header("Content-Security-Policy", PlayPolicy);
        res.set_header("Cache-Control", "no-cache");
        res.set_header("ETag", tag);
        res.set_header("Referrer-Policy", "same-origin");
        if (req.get_header_value("If-None-Match") == tag) {
            res.status = 304;
            return;
        }
        res.set_content(bytes.constData(), std::size_t(bytes.size()), type);
    });

    http_->Get("/", [this](const httplib::Request &, httplib::Response &res) {
        ClubStore::RequestScope scope(store_);
        res.set_content(ClubWebPage(store_), "text/html; charset=utf-8");
    });

    // Downloads go out from the disk as the client takes them: a slow one holds no worker.
    http_->Get(R"(/files/(.+))", [this](const httplib::Request &req, httplib::Response &res) {
        const std::optional<std::string> path =
            DownloadPath(options_.DataDir + QStringLiteral("/files"), req.matches[1]);
        const int fd = path ? open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1;
        struct stat about {};
        if (fd < 0 || fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
            if (fd >= 0)
                close(fd);
            res.status = 404;
            return;
        }
        const std::size_t size = std::size_t(about.st_size);
        std::size_t from = 0, length = size;
        if (req.ranges.size() == 1) { // a download taken up again
            const auto [first, last] = req.ranges[0];
            if (first < 0 && last >= 0) { // the last `last` bytes
                length = std::min(size, std::size_t(last));
                from = size - length;
            } else if (first >= 0 && std::size_t(first) < size && (last < 0 || last >= first)) {
                from = std::size_t(first);
                length = (last < 0 || std::size_t(last) >= size ? size - 1 : std::size_t(last)) - from + 1;
            } else {
                close(fd);
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(from + length - 1)
                                                + "/" + std::to_string(size));
        } else {
            res.status = 200;
        }
        res.set_header("Accept-Ranges", "bytes");
        res.set_header("Content-Type", DownloadType(*path));
        res.set_header("Content-Length", std::to_string(length));
        if (req.method == "HEAD" || length == 0)
            close(fd);
        else
            ClubHttpServer::SendFileAfterHead(fd, off_t(from), length);
    });

    // The FTP side asks here, on loopback and with the secret it was started with.
    const auto internal = [this](const httplib::Request &req) {
        return !options_.IntakeKey.empty() && IsLoopback(req.remote_addr)
            && req.get_header_value(IntakeKeyHeader) == options_.IntakeKey;
    };
    http_->Post("/club-internal/ftp-login", [this, internal](const httplib::Request &req, httplib::Response &res) {
        const std::optional<WireFields> f = WireFields::Parse(QByteArray::fromStdString(req.body));
        if (!internal(req) || !f) {
            res.status = 403;
            return;
        }
        const std::optional<QString> nick = f->Text("nick", BodyForm::FormList);
        const std::optional<QString> pw = f->Text("pw", BodyForm::FormList);
        const std::optional<QString> peer = f->Text("peer", BodyForm::FormList);
        const bool ok = nick && pw && peer && rules_.CheckLogin(*nick, *pw, peer->toStdString(), NowMs());
        (ok ? ClubMetrics::Get().FtpLoginsAccepted : ClubMetrics::Get().FtpLoginsRefused).Add();
        res.set_content(ok ? "ok" : "no", "text/plain");
    });
    http_->Post("/club-internal/photo", [this, internal](const httplib::Request &req, httplib::Response &res) {
        const std::optional<WireFields> f = WireFields::Parse(QByteArray::fromStdString(req.body));
        if (!internal(req) || !f) {
            res.status = 403;
            return;
        }
        const std::optional<QString> nick = f->Text("nick", BodyForm::FormList);
        const auto refuse = [&res](const std::string &why, const QString &who) {
            ClubMetrics::Get().PhotoUploadsRefused.Add();
            LogEvent("photo_refused", {{"nick", who}, {"reason", why}}, LogLevel::Notice);
            res.set_content("refused: " + why, "text/plain");
        };
        if (!nick || nick->contains(u'/') || nick->isEmpty()) {
            refuse("bad name", {});
            return;
        }
        const std::string key = ClubRules::NickKey(*nick);
        const QString uploaded = UploadDir() + u'/' + *nick + QStringLiteral(".jpg");
        if (!store_.FindMember(key)) {
            QFile::remove(uploaded);
            refuse("no such member", *nick);
            return;
        }
        const QString published = PhotoDir() + u'/' + QString::fromStdString(ClubRules::PhotoFileName(key));
        const std::string problem = PublishPhoto(uploaded, published);
        if (!problem.empty()) {
            refuse(problem, *nick);
            return;
        }
        store_.NotePhoto(key, QFile(published).size(), NowMs());
        ClubMetrics::Get().PhotoUploadsAccepted.Add();
        LogEvent("photo_published", {{"nick", *nick}});
        res.set_content("published", "text/plain");
    });

    // A body over the limit, or of a length the head does not state, is refused from the head
    // alone: nothing of it is read, and the connection ends with the answer.
    http_->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        request_trace::Begin(req.path);
        const std::string length = req.get_header_value("Content-Length");
        const bool stated = length.size() <= 9 && std::all_of(length.begin(), length.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!req.has_header("Transfer-Encoding") && req.get_header_value_count("Content-Length") <= 1 && stated
            && (length.empty() || std::stoul(length) <= MaxBodyBytes))
            return httplib::Server::HandlerResponse::Unhandled;
        LogEvent("refused_too_large",
                 {{"address", RequestAddress(req, options_.TrustedProxies)}, {"content_length", length.substr(0, 12)}},
                 LogLevel::Notice);
        ClubHttpServer::CloseAfterThisAnswer();
        res.set_header("Connection", "close"); // the https side ends the connection on this word
        res.status = 413;
        res.set_content(ErrorAnswer, AnswerContentType);
        return httplib::Server::HandlerResponse::Handled;
    });
    // What the club serves is what it says it is: no browser takes a photo or a file for a page.
    http_->set_post_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        // The id the log's lines about this request carry, for a player's or a proxy's report.
        res.set_header("X-Request-Id", request_trace::End());
        // A download asked for in several parts goes out whole (the library would call it a
        // multipart answer all the same): it keeps its own type.
        if (req.ranges.size() > 1 && req.path.rfind("/files/", 0) == 0 && res.status == 200) {
            res.headers.erase("Content-Type");
            res.set_header("Content-Type", DownloadType(req.path));
        }
    });
    http_->set_error_handler([](const httplib::Request &req, httplib::Response &res) {
        request_trace::NoteError(res.status == 404   ? ErrorKind::NotFound
                                 : res.status == 403 ? ErrorKind::Forbidden
                                 : res.status == 413 ? ErrorKind::TooLarge
                                 : res.status == 503 ? ErrorKind::Unavailable
                                 : res.status >= 500 ? ErrorKind::Internal
                                                     : ErrorKind::BadRequest);
        // Over-long bodies and unknown paths: no letters a scan could take for a verdict.
        if (req.method == "POST" || res.status == 413) {
            res.status = 200;
            res.set_content(ErrorAnswer, AnswerContentType);
        }
    });
    http_->set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr) {
        request_trace::NoteError(ErrorKind::Internal);
        LogEvent("request_failed", {{"operation", OperationName(PathOperation(req.path))}}, LogLevel::Error);
        res.status = 200;
        res.set_content(ErrorAnswer, AnswerContentType);
    });
}

} // namespace vexil::club
