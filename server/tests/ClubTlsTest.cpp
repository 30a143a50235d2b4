// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club over https and its photo upload over FTP with TLS, with certificates the test makes
// itself; the game trusts one of them through VEXIL_CA_FILE, never by switching checks off.

#include "server/tests/ClubProcess.h"
#include "server/tests/PhotoChecks.h"

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/CurlLibrary.h"
#include "online/InfoPage.h"
#include "online/PhotoFetch.h"
#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/ssl.h>

#include <poll.h>
#include <sys/time.h>

#include <atomic>
#include <thread>

using namespace vexil;
using namespace vexil::test;

namespace {

// Holds paths to PEM files, not their contents. Both strings are empty when openssl failed, so the
// tests assert that Cert is not empty before they hand the paths to a club.
struct Certificate {
    std::string Cert;
    std::string Key;
};

// Runs the openssl program found on the PATH to its end. A failure is recorded on the running test
// without stopping it, and false makes the calling helper return an empty Certificate.
bool RunOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    // openssl reports errors on stderr. Merging the channels puts that text into readAll() below,
    // and so into the failure message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // The wait returns false both when the program could not be started and when 30 seconds ran
    // out. A crash and a non-zero exit code are told apart from success by the other two checks.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        openssl.kill();
        ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": " << openssl.readAll().constData();
        return false;
    }
    return true;
}

// Arguments for a fresh P-256 key. -nodes leaves the key file unencrypted, so the server that
// loads it needs no passphrase.
const QStringList NewKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
const QStringList ForLoopback = {QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                 QStringLiteral("-days"), QStringLiteral("2")};

// A self-signed certificate for 127.0.0.1, made now by the openssl program.
Certificate MakeCertificate(const QTemporaryDir &dir, const QString &name)
{
    const QString cert = dir.filePath(name + QStringLiteral(".pem"));
    const QString key = dir.filePath(name + QStringLiteral(".key"));
    // -x509 makes req write a finished self-signed certificate instead of a signing request. The
    // same file therefore serves both as the club's certificate and as the file a client is told
    // to trust.
    if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + NewKey
                    + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-subj"),
                                  QStringLiteral("/CN=") + name}
                    + ForLoopback))
        return {};
    return {cert.toStdString(), key.toStdString()};
}

// A certificate for 127.0.0.1 issued by `authority`, as a public club has one: the file the club
// serves holds the chain up to the authority, but not the authority's own certificate.
Certificate IssueCertificate(const QTemporaryDir &dir, const Certificate &authority, const QString &name)
{
    // The signing request is only a step between the two openssl calls. The returned Certificate
    // names the issued certificate and its key.
    const QString request = dir.filePath(name + QStringLiteral(".csr"));
    const QString cert = dir.filePath(name + QStringLiteral(".pem"));
    const QString key = dir.filePath(name + QStringLiteral(".key"));
    // The first call makes the key and a request that carries the IP entry, the second has the
    // authority sign it. Signing a request drops its extensions unless -copy_extensions copy is
    // given, and without the IP entry the certificate would not match 127.0.0.1. The || skips the
    // signing when no request was made. -CAcreateserial creates the authority's serial number file
    // if there is none yet.
    if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + NewKey
                    + QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), request,
                                  QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                                  QStringLiteral("subjectAltName=IP:127.0.0.1")})
        || !RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                        QStringLiteral("-CA"), QString::fromStdString(authority.Cert), QStringLiteral("-CAkey"),
                        QString::fromStdString(authority.Key), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-copy_extensions"), QStringLiteral("copy"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-out"), cert}))
        return {};
    return {cert.toStdString(), key.toStdString()};
}

// The certificates the game trusts for one scope (none set: the system's own).
class TrustedCertificates {
public:
    // Remembers the variable as it was before changing it. An environment variable belongs to the
    // whole process, so objects of this class have to end in the reverse order of their making, as
    // nested scopes do, for the right value to come back.
    explicit TrustedCertificates(const std::string &file)
        : had_(qEnvironmentVariableIsSet(TrustedCertificatesVariable)), old_(qgetenv(TrustedCertificatesVariable))
    {
        // An empty name removes the variable rather than setting it to an empty value, so the
        // system's own authorities apply.
        if (file.empty())
            qunsetenv(TrustedCertificatesVariable);
        else
            qputenv(TrustedCertificatesVariable, QByteArray::fromStdString(file));
    }
    ~TrustedCertificates()
    {
        // An unset variable has to become unset again, not empty, or later tests would run with a
        // setting that was not there before.
        if (had_)
            qputenv(TrustedCertificatesVariable, old_);
        else
            qunsetenv(TrustedCertificatesVariable);
    }

private:
    // Tells an unset variable from one set to an empty value; qgetenv returns an empty array for
    // both.
    bool had_;
    QByteArray old_;
};

// Writes a 200 by 250 JPEG of one flat colour. Compression shifts a flat colour very little, so a
// test can recognise which picture was published by its colour alone.
QString JpegFile(const QTemporaryDir &dir, const char *name, QColor colour)
{
    QImage picture(200, 250, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    picture.save(path, "JPEG", 90);
    return path;
}

PhotoFtpSettings Upload(const ClubProcess &club, const char *scheme, const QByteArray &nick, const QByteArray &pw)
{
    PhotoFtpSettings settings = MemberPhotoFtpSettings(nick, pw);
    settings.PhotoFtpHost = EncodeText(scheme + QByteArray("127.0.0.1:") + QByteArray::number(club.FtpPort()),
                                       AccountKey);
    return settings;
}

// A TCP connection to the club on 127.0.0.1 that sends what it is told; `receiveBuffer` > 0 makes
// it a client that takes its answer slowly.
int RawConnect(int port, int receiveBuffer = 0)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The receive buffer has to be set before connect(), because the TCP window is negotiated
    // while the connection is set up.
    if (receiveBuffer > 0)
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Each blocking receive or send gives up after five seconds, so a club that stops answering
    // fails the test instead of hanging it.
    timeval bound{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    // A failed connection closes its socket here and gives -1, so a caller owns a descriptor, and
    // has to close it, only when the result is 0 or more.
    if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// What an FTP server answers a plain "USER" right after its greeting, read with a bound.
std::string AnswerToPlainUser(int port)
{
    // The result is empty when the connection fails, the greeting does not start with 220, or the
    // command cannot be sent whole. The tests look for a reply starting with 550, so none of these
    // cases can pass for a refusal.
    const int s = RawConnect(port);
    std::string answer;
    const auto readLine = [&] {
        std::string line;
        char c = 0;
        // Reading one byte at a time takes nothing beyond the line end, so the next call starts at
        // the next reply. The loop also ends when the server closes or the five-second bound
        // passes. The carriage return stays in the line.
        while (recv(s, &c, 1, 0) == 1 && c != '\n')
            line += c;
        return line;
    };
    if (s >= 0) {
        const std::string greeting = readLine();
        const char user[] = "USER Ann\r\n";
        // Sending waits for the 220 greeting, as FTP asks of a client. sizeof user - 1 leaves out
        // the terminating zero, and MSG_NOSIGNAL turns a closed connection into an error result
        // instead of a SIGPIPE that would end the test program.
        if (greeting.rfind("220", 0) == 0 && send(s, user, sizeof user - 1, MSG_NOSIGNAL) == ssize_t(sizeof user - 1))
            answer = readLine();
        close(s);
    }
    return answer;
}

// Reads until the other side closes or `ms` pass; `closed` tells which.
template <typename Read>
std::string ReadUntilClosed(int sock, int ms, bool &closed, Read read)
{
    // `read` hides whether the bytes come from a plain socket or through TLS. The text gathered so
    // far is returned in both outcomes, so a connection that is kept open still yields its answer,
    // but only after the full `ms`.
    std::string answer;
    closed = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // Waiting in slices of 50 ms lets the loop look at the deadline again while the other side
        // is silent. A close also makes the socket readable, so it gets past this check to the
        // read below.
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const int n = read(buffer, int(sizeof buffer));
        // Zero is the end of the stream and a negative result an error; both count as closed.
        if (n <= 0) {
            closed = true;
            break;
        }
        answer.append(buffer, std::size_t(n));
    }
    return answer;
}

std::string ReadPlain(int sock, int ms, bool &closed)
{
    return ReadUntilClosed(sock, ms, closed, [sock](char *b, int n) { return int(recv(sock, b, std::size_t(n), 0)); });
}

// A TLS connection of our own to the club, trusting its certificate file, that sends exactly what
// it is told.
class TlsConnection {
public:
    // Connects and finishes the handshake in one go. Connected() stays false both when there is no
    // TCP connection and when the handshake fails, so callers check it before they send.
    TlsConnection(int port, const std::string &trusted, int receiveBuffer = 0) : sock_(RawConnect(port, receiveBuffer))
    {
        context_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(context_, trusted.c_str(), nullptr);
        // With SSL_VERIFY_PEER the handshake itself fails when the club's certificate does not
        // lead to one in `trusted`; a client context does not insist on that by default.
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, sock_);
        connected_ = sock_ >= 0 && SSL_connect(ssl_) == 1;
    }
    ~TlsConnection()
    {
        // SSL_set_fd leaves the descriptor with its owner, so freeing the SSL object does not
        // close the socket and it is closed here.
        SSL_free(ssl_);
        SSL_CTX_free(context_);
        if (sock_ >= 0)
            close(sock_);
    }
    // A copy would free the same OpenSSL objects and close the same descriptor a second time. The
    // tests keep these connections in vectors through unique_ptr instead.
    TlsConnection(const TlsConnection &) = delete;
    TlsConnection &operator=(const TlsConnection &) = delete;

    bool Connected() const { return connected_; }
    bool Send(const std::string &bytes)
    {
        // On a blocking socket SSL_write returns once all bytes are written or the write has
        // failed, so one comparison is enough and no loop is needed.
        return SSL_write(ssl_, bytes.data(), int(bytes.size())) == int(bytes.size());
    }
    std::string ReadUntilClosed(int ms, bool &closed)
    {
        // The leading :: is needed because this method has the same name as the free function and
        // would otherwise hide it.
        return ::ReadUntilClosed(sock_, ms, closed, [this](char *buffer, int size) {
            return SSL_read(ssl_, buffer, size);
        });
    }

private:
    int sock_;
    SSL_CTX *context_ = nullptr;
    SSL *ssl_ = nullptr;
    bool connected_ = false;
};

// The head promises `bodyLength` bytes of body, and the caller decides how many follow and when.
// Sending fewer leaves the request unfinished on the club's side.
std::string RecordsHead(int bodyLength)
{
    return "POST /records HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: ZuMSpecAccess\r\nContent-Length: "
         + std::to_string(bodyLength) + "\r\n\r\n";
}

// Reads the resident memory from Linux's /proc. A line such as "VmRSS:   12345 kB" loses its
// six-character label, is trimmed and split at the space, which gives 12345. The result is -1 when
// the process is gone or the line is absent.
long ResidentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

TEST(ClubTls, TheGamesRequestsAndPhotoUploadGoOverTlsToATrustedClub)
{
    // The folder is declared first and so removed last, after the club that was given the
    // certificate and key files in it has ended.
    QTemporaryDir dir;
    const Certificate certificate = MakeCertificate(dir, QStringLiteral("club"));
    ASSERT_FALSE(certificate.Cert.empty());
    TrustedCertificates trust(certificate.Cert);
    ClubProcess club(ClubOptions{true, 0, 10, {}, certificate.Cert, certificate.Key});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    ASSERT_TRUE(club.Account().startsWith(QLatin1String("https://")));

    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club)) << club.Log().constData();
    EXPECT_GE(ann.Balance(club), 0) << "a signed-in request over the same kept connection";

    // The page names the club's own scripts at its https address, and the game takes them.
    const std::optional<QString> page = FetchInfoPageText(club.Url("/info.txt"));
    // The page is dereferenced in the next lines, so a failed fetch has to end the test here.
    ASSERT_TRUE(page.has_value());
    bool chat = false;
    EXPECT_EQ(DecipherPath(ReadWorldTopPath(*page, chat)), club.Records());
    EXPECT_EQ(DecipherPath(ReadStatPath(*page)), club.Stats());
    EXPECT_EQ(DecipherAccountPath(ReadAccountPath(*page)), club.Account());
    ServerConfig config;
    // The loader gets the built-in codes as well as the page and the address the page came from.
    // The checks after it show that the page's addresses win, and the sign-in then uses the
    // resulting account address for a real request.
    LoadServerConfig(config, BuiltInServerPathCode, BuiltInStatPathCode, page, club.Url("/info.txt"));
    EXPECT_EQ(config.AccountAddress(), club.Account());
    EXPECT_EQ(config.ServerPath, club.Records());
    EXPECT_EQ(config.StatPath, club.Stats());
    TZuMUser read;
    EXPECT_TRUE(SignIn(ann.Http, config.AccountAddress(), "Ann", "pw12", read));

    const PhotoFtpSettings tls = Upload(club, "ftpes://", "Ann", "pw12");
    EXPECT_TRUE(PhotoUploadRequiresTls(tls));
    EXPECT_TRUE(PhotoUploadAddress(tls, "Ann").startsWith(QLatin1String("ftp://127.0.0.1:")));
    ASSERT_TRUE(UploadPhoto(JpegFile(dir, "red.jpg", QColor(200, 30, 30)), "Ann", tls)) << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(200, 30, 30))) << "published, and fetched over https";

    // Without TLS the server stops the login at the nick: the password is never asked for.
    EXPECT_EQ(AnswerToPlainUser(club.FtpPort()).rfind("550", 0), 0u);
    EXPECT_FALSE(UploadPhoto(JpegFile(dir, "blue.jpg", QColor(30, 30, 200)), "Ann", Upload(club, "", "Ann", "pw12")));
    EXPECT_FALSE(
        UploadPhoto(JpegFile(dir, "blue.jpg", QColor(30, 30, 200)), "Ann", Upload(club, "ftp://", "Ann", "pw12")));
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(200, 30, 30))) << "the plain uploads changed nothing";

    // The club has to be stopped before its log is searched, since a complaint about the FTP side
    // not ending could only be written during the stop.
    EXPECT_TRUE(club.Stop());
    EXPECT_FALSE(club.Log().contains("did not stop")) << "the FTP side ends when the club asks it to";
}

// The usual public club: a certificate from an authority the players' systems trust (here one the
// test made). The FTP side checks the club on loopback against the club's own file, which does not
// hold the authority.
TEST(ClubTls, ACertificateIssuedByAnAuthorityServesTheGameAndTheUpload)
{
    QTemporaryDir dir;
    const Certificate authority = MakeCertificate(dir, QStringLiteral("authority"));
    ASSERT_FALSE(authority.Cert.empty());
    const Certificate certificate = IssueCertificate(dir, authority, QStringLiteral("club"));
    ASSERT_FALSE(certificate.Cert.empty());
    // The game is given the authority's certificate and not the club's own, so a connection
    // succeeds only if the club's certificate is accepted through its issuer.
    TrustedCertificates trust(authority.Cert);
    ClubProcess club(ClubOptions{true, 0, 10, {}, certificate.Cert, certificate.Key});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();

    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club)) << club.Log().constData();
    ASSERT_TRUE(UploadPhoto(JpegFile(dir, "red.jpg", QColor(200, 30, 30)), "Ann", Upload(club, "ftpes://", "Ann", "pw12")))
        << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(200, 30, 30)));
}

// A club behind a proxy that speaks https for it: plain http on loopback, the https address on
// its page, and an upload that takes logins only over TLS with a certificate of its own.
TEST(ClubTls, BehindAnHttpsProxyThePageNamesHttpsScriptsAndTheUploadStillRequiresTls)
{
    QTemporaryDir dir;
    const Certificate certificate = MakeCertificate(dir, QStringLiteral("upload"));
    ASSERT_FALSE(certificate.Cert.empty());
    TrustedCertificates trust(certificate.Cert);
    // The certificate goes into the FTP options alone, so the club's web side stays plain http,
    // which the check on Account() below confirms.
    ClubOptions options{true, 0, 10};
    options.PublicUrl = "https://club.example.org";
    options.FtpTlsCert = certificate.Cert;
    options.FtpTlsKey = certificate.Key;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    ASSERT_TRUE(club.Account().startsWith(QLatin1String("http://127.0.0.1:")));

    const std::optional<QString> page = FetchInfoPageText(club.Url("/info.txt"));
    ASSERT_TRUE(page.has_value());
    bool chat = false;
    // The names on the page come from PublicUrl, not from the loopback address the page was
    // fetched from.
    EXPECT_EQ(DecipherPath(ReadWorldTopPath(*page, chat)), QStringLiteral("https://club.example.org/records"));
    EXPECT_EQ(DecipherPath(ReadStatPath(*page)), QStringLiteral("https://club.example.org/stats"));
    EXPECT_EQ(DecipherAccountPath(ReadAccountPath(*page)), QStringLiteral("https://club.example.org/account"));
    // The game takes them when its page comes from that host.
    ServerConfig config;
    // The page was fetched over loopback but is presented as coming from the public host. The
    // loader only works on the text, so the public host need not exist for this test.
    LoadServerConfig(config, BuiltInServerPathCode, BuiltInStatPathCode, page,
                     QStringLiteral("https://club.example.org/info.txt"));
    EXPECT_EQ(config.AccountAddress(), QStringLiteral("https://club.example.org/account"));

    Player ann("Ann", "pw12");
    // Joining goes to the club's local http address; only the upload below uses TLS.
    ASSERT_TRUE(ann.Join(club));
    QTemporaryDir photos;
    EXPECT_EQ(AnswerToPlainUser(club.FtpPort()).rfind("550", 0), 0u);
    ASSERT_TRUE(UploadPhoto(JpegFile(photos, "green.jpg", QColor(30, 200, 30)), "Ann",
                            Upload(club, "ftpes://", "Ann", "pw12")))
        << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(30, 200, 30)));
}

// The raw text is searched for the labels instead of being run through the page readers, so a
// label with an empty or unreadable value would also fail. The page itself has to arrive first, or
// a failed fetch would look like a page without labels.
TEST(ClubTls, APlainClubNamesNoScriptsItDidNotMove)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const std::optional<QString> page = FetchInfoPageText(club.Url("/info.txt"));
    ASSERT_TRUE(page.has_value());
    for (const char *label : {"WTGamesPatt", "StatPath", "AccPath"})
        EXPECT_FALSE(page->contains(QLatin1String(label))) << label;
}

TEST(ClubTls, AClubWhoseCertificateIsNotTrustedGetsNothingAndEveryRequestFailsCleanly)
{
    QTemporaryDir dir;
    const Certificate certificate = MakeCertificate(dir, QStringLiteral("club"));
    const Certificate stranger = MakeCertificate(dir, QStringLiteral("stranger"));
    ASSERT_FALSE(certificate.Cert.empty());
    ASSERT_FALSE(stranger.Cert.empty());
    ClubProcess club(ClubOptions{true, 0, 10, {}, certificate.Cert, certificate.Key});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const QString red = JpegFile(dir, "red.jpg", QColor(200, 30, 30));

    // `trusted` goes straight to TrustedCertificates, so the empty string in the first case unsets
    // the variable.
    struct Case {
        const char *what;
        std::string trusted;
    };
    const Case cases[] = {
        {"the system's authorities only", {}},
        {"another self-made certificate", stranger.Cert},
        {"a file that is not there", dir.filePath(QStringLiteral("missing.pem")).toStdString()},
    };
    // The variable is set anew for each case and put back at the end of the round. A new player
    // each time means no connection accepted under other settings can be reused.
    for (const Case &c : cases) {
        TrustedCertificates trust(c.trusted);
        Player ann("Ann", "pw12");
        // 2 is the result expected of a request that fails on the way; a registration the club
        // accepts gives 0, as at the end of this test.
        EXPECT_EQ(ann.Register(club), 2) << c.what;
        EXPECT_FALSE(ann.SignIn(club)) << c.what;
        const HttpAnswer page = HttpGet(club.Url("/info.txt"));
        // The failure has to be one of the transfer, not an error status from the club, since a
        // refused handshake leaves no HTTP answer to read.
        EXPECT_EQ(page.Failure, HttpFailure::Transfer) << c.what << ": " << page.Error.toStdString();
        EXPECT_TRUE(page.Body.isEmpty()) << c.what;
        EXPECT_FALSE(UploadPhoto(red, "Ann", Upload(club, "ftpes://", "Ann", "pw12"))) << c.what;
    }
    // Plain http to the https port is no way around it either.
    const HttpAnswer plain = HttpGet(QStringLiteral("http://127.0.0.1:%1/info.txt").arg(club.Port()));
    EXPECT_FALSE(plain.Ok());

    // Nothing of the refused requests reached the club: the nick is still free.
    TrustedCertificates trust(certificate.Cert);
    // The same nick was tried in each round above. Had one of those registrations reached the
    // club, this one would find the nick taken and not return 0.
    Player ann("Ann", "pw12");
    EXPECT_EQ(ann.Register(club), 0) << club.Log().constData();
    EXPECT_FALSE(PhotoColour(club, "Ann").isValid());
}

TEST(ClubTls, TheClubRefusesToStartWithACertificateAndAKeyThatDoNotBelongTogether)
{
    QTemporaryDir dir;
    const Certificate one = MakeCertificate(dir, QStringLiteral("one"));
    const Certificate two = MakeCertificate(dir, QStringLiteral("two"));
    ASSERT_FALSE(one.Cert.empty());
    ASSERT_FALSE(two.Cert.empty());
    struct Case {
        const char *what;
        QStringList options;
        const char *message;
    };
    // One port serves all the cases because they run one after another and each server has ended
    // before the next starts.
    const QString listen = QStringLiteral("127.0.0.1:%1").arg(FreePort());
    // The second case gives no --tls-cert, so the mismatched upload pair is the only thing wrong
    // with it. The last member of each case is a piece of the message the club has to print.
    const Case cases[] = {
        {"another certificate's key",
         {QStringLiteral("--tls-cert"), QString::fromStdString(one.Cert), QStringLiteral("--tls-key"),
          QString::fromStdString(two.Key)},
         "cannot be used"},
        {"another certificate's key for the upload",
         {QStringLiteral("--ftp-listen"), QStringLiteral("127.0.0.1:%1").arg(FreePort()),
          QStringLiteral("--ftp-tls-cert"), QString::fromStdString(one.Cert), QStringLiteral("--ftp-tls-key"),
          QString::fromStdString(two.Key)},
         "cannot be used"},
        {"a certificate without its key", {QStringLiteral("--tls-cert"), QString::fromStdString(one.Cert)},
         "goes with its key"},
        {"a key that is not there",
         {QStringLiteral("--tls-cert"), QString::fromStdString(one.Cert), QStringLiteral("--tls-key"),
          dir.filePath(QStringLiteral("missing.key"))},
         "cannot read"},
    };
    for (const Case &c : cases) {
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral(VEXIL_CLUB_PROGRAM),
                     QStringList{QStringLiteral("serve"), QStringLiteral("--listen"), listen, QStringLiteral("--data"),
                                 dir.filePath(QStringLiteral("data"))}
                         + c.options);
        // A club that accepted the files would go on serving, so running past 20 seconds is the
        // sign that it did not refuse.
        const bool ended = server.waitForFinished(20000);
        // The comma makes both calls the body of the if. Waiting after the kill reaps the process,
        // so the next case finds the port free.
        if (!ended)
            server.kill(), server.waitForFinished(5000);
        EXPECT_TRUE(ended) << c.what << ": the club served anyway";
        EXPECT_NE(server.exitCode(), 0) << c.what;
        EXPECT_TRUE(server.readAll().contains(c.message)) << c.what;
    }
}

// Over https too a connection holds a worker only while a whole request is there: handshakes
// begun and never finished, requests sent by halves and games that keep their connections open
// between requests leave the club free for everyone else, and a handshake sent a byte at a time
// is dropped like any slow request.
TEST(ClubTls, SlowSilentAndKeptConnectionsDoNotKeepAGameWaiting)
{
    QTemporaryDir dir;
    const Certificate certificate = MakeCertificate(dir, QStringLiteral("club"));
    ASSERT_FALSE(certificate.Cert.empty());
    TrustedCertificates trust(certificate.Cert);
    ClubProcess club(ClubOptions{true, 0, 10, {}, certificate.Cert, certificate.Key});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club)) << club.Log().constData();

    // More connections than the club has workers: silent ones, handshakes begun, and requests
    // sent by halves over finished handshakes.
    const std::string clientHelloStart("\x16\x03\x01\x01\x00\x01\x00\x00\xfc\x03\x03", 11);
    // Of the 120 connections, 40 stay silent (i % 3 is 0), 40 send the first bytes of a handshake
    // (1), and 40 finish the handshake and send part of a request (2). `raw` holds plain
    // descriptors that are closed by hand at the end, while `halves` closes its own.
    std::vector<int> raw;
    std::vector<std::unique_ptr<TlsConnection>> halves;
    for (int i = 0; i < 120; ++i) {
        if (i % 3 == 2) {
            halves.push_back(std::make_unique<TlsConnection>(club.Port(), certificate.Cert));
            ASSERT_TRUE(halves.back()->Connected()) << i;
            // The index decides where the request breaks off: an even i stops inside a header
            // line, an odd i sends the whole head and the first four of 1000 body bytes.
            ASSERT_TRUE(halves.back()->Send(i % 2 ? RecordsHead(1000) + "gid=" : "POST /records HTTP/1.1\r\nHo"));
            continue;
        }
        raw.push_back(RawConnect(club.Port()));
        ASSERT_GE(raw.back(), 0) << i;
        if (i % 3 == 1)
            send(raw.back(), clientHelloStart.data(), clientHelloStart.size(), MSG_NOSIGNAL);
    }

    // While they hang, a game is served as usual, well before any of them could time out.
    ann.Http.SetTotalBoundForTesting(3000);
    // The three-second bound turns waiting into a failure, where a longer one could let a request
    // through once the hanging connections had timed out. The loop posts the scores 50 to 54, and
    // the checks below rely on 54 being the highest.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PostRecord(ann.Http, club.Records(), 48, "Ann", "Kazan", "1-001", 50 + i, "W", "#", "#"), 1) << i;
        EXPECT_EQ(ann.Balance(club), 0) << i;
    }
    // A request finished late is answered.
    TlsConnection &late = *halves[1];
    // halves[1] was made at i = 5, an odd index, so it has sent its head and "gid=". The body
    // still lacks 996 of its 1000 bytes: "48&pad=" is 7 and the padding 989. The finished form
    // asks for table 48, whose best score is the 54 posted above.
    ASSERT_TRUE(late.Send("48&pad=" + std::string(1000 - 4 - 7, 'x')));
    bool closed = false;
    const std::string answer = late.ReadUntilClosed(2000, closed);
    EXPECT_NE(answer.find(" 54 Ann "), std::string::npos) << answer;

    // Twelve games that keep their connections open between requests, all served.
    std::atomic<int> served{0};
    // The threads only count their successes in an atomic, and the check is made once after they
    // have all been joined.
    std::vector<std::thread> games;
    for (int g = 0; g < 12; ++g)
        games.emplace_back([&] {
            // Each thread has its own client, so twelve separate connections are open at once
            // instead of one shared by all.
            HttpClient http;
            http.SetTotalBoundForTesting(5000);
            for (int r = 0; r < 8; ++r) {
                TZuMRecordTable top;
                if (ReadTopRecords(http, club.Records(), 48, top) && top[0].Score == 54)
                    ++served;
                // The pause leaves the connection open but idle. If an idle connection held a
                // worker, the other games would have to wait for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
        });
    for (std::thread &t : games)
        t.join();
    EXPECT_EQ(served, 12 * 8);

    // A handshake trickled a byte a second is dropped within the read timeout (10 s).
    const int trickle = RawConnect(club.Port());
    ASSERT_GE(trickle, 0);
    const auto start = std::chrono::steady_clock::now();
    bool dropped = false;
    // At up to a second a step, sixteen steps leave some room beyond the ten-second timeout. The
    // index wraps because there are only 11 prepared bytes: step 11 sends the first one again.
    for (std::size_t i = 0; i < 16 && !dropped; ++i) {
        if (send(trickle, clientHelloStart.data() + i % clientHelloStart.size(), 1, MSG_NOSIGNAL) != 1)
            dropped = true;
        pollfd p{trickle, POLLIN, 0};
        // This wait sets the pace of a byte a second and also notices the club's side of the
        // connection. Only a read of zero or less counts as dropped; a byte that arrives, such as
        // part of a TLS alert, does not.
        if (poll(&p, 1, 1000) > 0) {
            char byte;
            dropped = dropped || recv(trickle, &byte, 1, 0) <= 0;
        }
    }
    EXPECT_TRUE(dropped) << "still held after "
                         << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                                .count()
                         << " s";
    close(trickle);
    for (const int s : raw)
        close(s);
}

// Downloads under /files/ go out from the disk as the client takes them, over http and https:
// thirty clients that take a large file slowly hold no worker and no copy of the file, and the
// file arrives whole, or in part when a part is asked for. Nothing outside the folder is served.
TEST(ClubTls, SlowDownloadsHoldNoWorkerAndNoCopyOfTheFile)
{
    QTemporaryDir dir;
    const Certificate certificate = MakeCertificate(dir, QStringLiteral("club"));
    ASSERT_FALSE(certificate.Cert.empty());
    TrustedCertificates trust(certificate.Cert);
    // The 20 MiB are filled as 5,242,880 four-byte numbers from a fixed seed, so the content is
    // the same in each run. Varied content also makes a missing, repeated or misplaced piece show
    // in the comparison.
    QByteArray content(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);

    for (const bool tls : {false, true}) {
        const char *what = tls ? "https" : "http";
        ClubProcess club(tls ? ClubOptions{false, 0, 10, {}, certificate.Cert, certificate.Key} : ClubOptions{});
        ASSERT_TRUE(club.Ready()) << club.Log().constData();
        QFile big(club.Data() + QStringLiteral("/files/big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write(content) == content.size());
        // Closing writes out what Qt still buffers, so the file is complete on disk before a
        // client asks for it.
        big.close();
        Player ann("Ann", "pw12");
        ASSERT_TRUE(ann.Join(club)) << what;
        // Measured after the join, so what the club needs to start and serve a first member is
        // part of the baseline and not blamed on the downloads.
        const long before = ResidentKiB(club.Pid());

        const std::string get = "GET /files/big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::vector<int> plainReaders;
        std::vector<std::unique_ptr<TlsConnection>> tlsReaders;
        // These readers ask for the file and then take nothing from the socket. Their small
        // receive buffers fill quickly, which leaves the club with most of each file unsent.
        for (int i = 0; i < 30; ++i) {
            if (tls) {
                tlsReaders.push_back(std::make_unique<TlsConnection>(club.Port(), certificate.Cert, 4096));
                ASSERT_TRUE(tlsReaders.back()->Connected() && tlsReaders.back()->Send(get)) << what << i;
            } else {
                plainReaders.push_back(RawConnect(club.Port(), 4096));
                ASSERT_TRUE(send(plainReaders.back(), get.data(), get.size(), MSG_NOSIGNAL) == ssize_t(get.size()));
            }
        }
        // Gives the club time to take up the thirty requests and fill the buffers. Measured
        // earlier, the memory could look low merely because the downloads had not begun.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        ann.Http.SetTotalBoundForTesting(3000);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ann.Balance(club), 0) << what << " " << i;
        const long during = ResidentKiB(club.Pid());
        // The limit of 40 MiB is the size of two copies of the file, while thirty copies would
        // need 600 MiB. A club that read the file into memory for each download would go far past
        // it.
        EXPECT_LT(during - before, 40 * 1024) << what << ": " << before << " KiB before, " << during << " KiB with "
                                              << "thirty slow downloads of a 20 MiB file";

        const QString fetched = dir.filePath(QStringLiteral("fetched.bin"));
        ASSERT_TRUE(DownloadUrlToFile(club.Url("/files/big.bin"), fetched)) << what;
        QFile got(fetched);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        // A plain true or false check keeps a failure from printing two 20 MiB arrays, as
        // EXPECT_EQ would try to.
        EXPECT_TRUE(got.readAll() == content) << what << ": the download is not the file";

        // Both ends of a byte range are included, so 1000-1099 means 100 bytes. Connection: close
        // lets the read end with the answer instead of waiting out its three seconds.
        const std::string part = "GET /files/big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=1000-1099\r\n"
                                 "Connection: close\r\n\r\n";
        bool closed = false;
        std::string answer;
        if (tls) {
            TlsConnection c(club.Port(), certificate.Cert);
            ASSERT_TRUE(c.Connected() && c.Send(part));
            answer = c.ReadUntilClosed(3000, closed);
        } else {
            const int c = RawConnect(club.Port());
            send(c, part.data(), part.size(), MSG_NOSIGNAL);
            answer = ReadPlain(c, 3000, closed);
            close(c);
        }
        EXPECT_EQ(answer.rfind("HTTP/1.1 206", 0), 0u) << what << ": " << answer.substr(0, 200);
        EXPECT_NE(answer.find("Content-Range: bytes 1000-1099/20971520"), std::string::npos) << what;
        // The body starts four bytes after the place where the blank line is found, past
        // "\r\n\r\n" itself. It has to be the 100 bytes from offset 1000 and nothing more.
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), content.mid(1000, 100).toStdString()) << what;

        // Only the plain descriptors need closing by hand. The TLS readers are declared after the
        // club, so they end before it does at the close of the round.
        for (const int s : plainReaders)
            close(s);
    }

    // Only what is in the folder, and not hidden, is served.
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const QString files = club.Data() + QStringLiteral("/files");
    QFile hidden(files + QStringLiteral("/.secret"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly) && hidden.write("secret") == 6);
    hidden.close();
    // This file lies beside the served folder, not in it. The link made below and the paths with
    // .. all lead to it.
    QFile outside(club.Data() + QStringLiteral("/outside.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly) && outside.write("outside") == 7);
    outside.close();
    ASSERT_TRUE(QFile::link(club.Data() + QStringLiteral("/outside.txt"), files + QStringLiteral("/link.txt")));
    QDir(files).mkdir(QStringLiteral("sub"));
    QFile inside(files + QStringLiteral("/sub/inside.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly) && inside.write("inside") == 6);
    inside.close();
    // Shows that a file in a subfolder is served, so the refusals below cannot come from the
    // folder being out of reach as a whole.
    EXPECT_EQ(HttpGet(club.Url("/files/sub/inside.txt")).Body, "inside");
    // Asked for in several parts, a download comes whole, as what it is.
    const int c = RawConnect(club.Port());
    const std::string parts = "GET /files/sub/inside.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-1,3-4\r\n"
                              "Connection: close\r\n\r\n";
    send(c, parts.data(), parts.size(), MSG_NOSIGNAL);
    bool closed = false;
    const std::string whole = ReadPlain(c, 3000, closed);
    close(c);
    // A server may ignore a range it does not want to honour, and then answers 200 with the whole
    // file. The content type has to be the file's own, not that of a multipart answer.
    EXPECT_EQ(whole.rfind("HTTP/1.1 200", 0), 0u) << whole;
    EXPECT_NE(whole.find("Content-Type: text/plain"), std::string::npos) << whole;
    EXPECT_EQ(whole.substr(whole.find("\r\n\r\n") + 4), "inside");
    // The list covers the hidden file, a link leading out of the folder, steps upwards written
    // plainly, percent-encoded and through a subfolder, two folders asked for as if they were
    // files, and a name that does not exist.
    for (const char *path : {"/files/.secret", "/files/link.txt", "/files/../outside.txt", "/files/%2e%2e/outside.txt",
                             "/files/sub/../../outside.txt", "/files/sub", "/files/missing.bin", "/files/"}) {
        const HttpAnswer a = HttpGet(club.Url(path));
        EXPECT_NE(a.Status, 200) << path;
        // The body is searched as well as the status, so content sent along with an error status
        // is caught. An error page that repeated the requested path would fail here too, since the
        // file names contain the same words.
        EXPECT_FALSE(a.Body.contains("secret") || a.Body.contains("outside")) << path;
    }
}
