// The club over https and its photo upload over FTP with TLS, with certificates the test makes
// itself; the game trusts one of them through VEXIL_CA_FILE, never by switching checks off.

#include "server/tests/ClubProcess.h"
#include "server/tests/PhotoChecks.h"

#include "online/Cipher.h"
#include "online/CipherKeys.h"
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

#include <sys/time.h>

using namespace vexil;
using namespace vexil::test;

namespace {

struct Certificate {
    std::string Cert;
    std::string Key;
};

bool RunOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        openssl.kill();
        ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": " << openssl.readAll().constData();
        return false;
    }
    return true;
}

const QStringList NewKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
const QStringList ForLoopback = {QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                 QStringLiteral("-days"), QStringLiteral("2")};

// A self-signed certificate for 127.0.0.1, made now by the openssl program.
Certificate MakeCertificate(const QTemporaryDir &dir, const QString &name)
{
    const QString cert = dir.filePath(name + QStringLiteral(".pem"));
    const QString key = dir.filePath(name + QStringLiteral(".key"));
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
    const QString request = dir.filePath(name + QStringLiteral(".csr"));
    const QString cert = dir.filePath(name + QStringLiteral(".pem"));
    const QString key = dir.filePath(name + QStringLiteral(".key"));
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
    explicit TrustedCertificates(const std::string &file)
        : had_(qEnvironmentVariableIsSet(TrustedCertificatesVariable)), old_(qgetenv(TrustedCertificatesVariable))
    {
        if (file.empty())
            qunsetenv(TrustedCertificatesVariable);
        else
            qputenv(TrustedCertificatesVariable, QByteArray::fromStdString(file));
    }
    ~TrustedCertificates()
    {
        if (had_)
            qputenv(TrustedCertificatesVariable, old_);
        else
            qunsetenv(TrustedCertificatesVariable);
    }

private:
    bool had_;
    QByteArray old_;
};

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

// What an FTP server answers a plain "USER" right after its greeting, read with a bound.
std::string AnswerToPlainUser(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    timeval bound{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    std::string answer;
    const auto readLine = [&] {
        std::string line;
        char c = 0;
        while (recv(s, &c, 1, 0) == 1 && c != '\n')
            line += c;
        return line;
    };
    if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const std::string greeting = readLine();
        const char user[] = "USER Ann\r\n";
        if (greeting.rfind("220", 0) == 0 && send(s, user, sizeof user - 1, MSG_NOSIGNAL) == ssize_t(sizeof user - 1))
            answer = readLine();
    }
    close(s);
    return answer;
}

} // namespace

TEST(ClubTls, TheGamesRequestsAndPhotoUploadGoOverTlsToATrustedClub)
{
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
    ASSERT_TRUE(page.has_value());
    bool chat = false;
    EXPECT_EQ(DecipherPath(ReadWorldTopPath(*page, chat)), club.Records());
    EXPECT_EQ(DecipherPath(ReadStatPath(*page)), club.Stats());
    EXPECT_EQ(DecipherAccountPath(ReadAccountPath(*page)), club.Account());
    ServerConfig config;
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
    EXPECT_EQ(DecipherPath(ReadWorldTopPath(*page, chat)), QStringLiteral("https://club.example.org/records"));
    EXPECT_EQ(DecipherPath(ReadStatPath(*page)), QStringLiteral("https://club.example.org/stats"));
    EXPECT_EQ(DecipherAccountPath(ReadAccountPath(*page)), QStringLiteral("https://club.example.org/account"));
    // The game takes them when its page comes from that host.
    ServerConfig config;
    LoadServerConfig(config, BuiltInServerPathCode, BuiltInStatPathCode, page,
                     QStringLiteral("https://club.example.org/info.txt"));
    EXPECT_EQ(config.AccountAddress(), QStringLiteral("https://club.example.org/account"));

    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    QTemporaryDir photos;
    EXPECT_EQ(AnswerToPlainUser(club.FtpPort()).rfind("550", 0), 0u);
    ASSERT_TRUE(UploadPhoto(JpegFile(photos, "green.jpg", QColor(30, 200, 30)), "Ann",
                            Upload(club, "ftpes://", "Ann", "pw12")))
        << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(30, 200, 30)));
}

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

    struct Case {
        const char *what;
        std::string trusted;
    };
    const Case cases[] = {
        {"the system's authorities only", {}},
        {"another self-made certificate", stranger.Cert},
        {"a file that is not there", dir.filePath(QStringLiteral("missing.pem")).toStdString()},
    };
    for (const Case &c : cases) {
        TrustedCertificates trust(c.trusted);
        Player ann("Ann", "pw12");
        EXPECT_EQ(ann.Register(club), 2) << c.what;
        EXPECT_FALSE(ann.SignIn(club)) << c.what;
        const HttpAnswer page = HttpGet(club.Url("/info.txt"));
        EXPECT_EQ(page.Failure, HttpFailure::Transfer) << c.what << ": " << page.Error.toStdString();
        EXPECT_TRUE(page.Body.isEmpty()) << c.what;
        EXPECT_FALSE(UploadPhoto(red, "Ann", Upload(club, "ftpes://", "Ann", "pw12"))) << c.what;
    }
    // Plain http to the https port is no way around it either.
    const HttpAnswer plain = HttpGet(QStringLiteral("http://127.0.0.1:%1/info.txt").arg(club.Port()));
    EXPECT_FALSE(plain.Ok());

    // Nothing of the refused requests reached the club: the nick is still free.
    TrustedCertificates trust(certificate.Cert);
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
    const QString listen = QStringLiteral("127.0.0.1:%1").arg(FreePort());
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
        const bool ended = server.waitForFinished(20000);
        if (!ended)
            server.kill(), server.waitForFinished(5000);
        EXPECT_TRUE(ended) << c.what << ": the club served anyway";
        EXPECT_NE(server.exitCode(), 0) << c.what;
        EXPECT_TRUE(server.readAll().contains(c.message)) << c.what;
    }
}
