// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The photo upload: real FTP into the club, then the game's own download over HTTP.

#include "server/tests/ClubProcess.h"
#include "server/tests/PhotoChecks.h"

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/CurlLibrary.h"
#include "online/PhotoFetch.h"
#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <cstring>

using namespace vexil;
using namespace vexil::test;

namespace {

// A single flat colour lets a test tell one photo from another after lossy compression: the checks
// compare colours with Near, since the exact bytes and pixel values need not survive.
QByteArray Jpeg(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    // A QImage built from a size starts with uninitialised pixels, so the fill has to come before
    // the save.
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

// Leaving the function destroys the QFile, which flushes and closes it, so the returned path names
// a complete file. The file lives as long as the caller's `dir`.
QString WriteFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The body of one upload and how far libcurl has read it. It must outlive easy_perform, because
// ReadSent gets a bare pointer to it.
struct Sent {
    QByteArray Bytes;
    qsizetype At = 0;
};

// libcurl's read callback: copies the next piece and moves `At` on. With 300 bytes to send and a
// 64 KiB buffer, the first call returns 300 and the next returns 0, which libcurl takes as the end
// of the upload.
size_t ReadSent(char *buffer, size_t size, size_t count, void *data)
{
    auto *sent = static_cast<Sent *>(data);
    // Capped at what is left, so that the copy cannot run past the end of `Bytes` and `At` stops
    // at its size.
    const size_t now = std::min(size * count, size_t(sent->Bytes.size() - sent->At));
    std::memcpy(buffer, sent->Bytes.constData() + sent->At, now);
    sent->At += qsizetype(now);
    return now;
}

// Claims every byte as written: a smaller count would make libcurl abort, and a download the
// server allowed would then look refused. Without a callback libcurl would print the data to
// stdout.
size_t Discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// One FTP transfer of any bytes to any path, as a hostile client would make it.
bool FtpTransfer(int port, const char *user, const char *pw, const std::string &path, const QByteArray *upload)
{
    const CurlHold curl;
    if (!curl)
        return false;
    CURL *easy = curl->easy_init();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/" + path;
    // A null `upload` means a download, and this body is then unused.
    Sent sent{upload ? *upload : QByteArray()};
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_USERNAME, user);
    curl->easy_setopt(easy, CURLOPT_PASSWORD, pw);
    curl->easy_setopt(easy, CURLOPT_PROXY, "");
    // libcurl reads these variadic arguments as long, hence the L suffixes. This limit is in
    // milliseconds, the next one in seconds.
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 4000L);
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, 20L);
    // Without this libcurl resolves dot segments itself, and "photos/../x.jpg" would reach the
    // server as plain "x.jpg", leaving the escape from the folder untested.
    curl->easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    if (upload) {
        curl->easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl->easy_setopt(easy, CURLOPT_READFUNCTION, ReadSent);
        curl->easy_setopt(easy, CURLOPT_READDATA, &sent);
        curl->easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(sent.Bytes.size()));
    } else {
        // With no upload the URL is fetched: a file is read back, and a path ending in a slash,
        // such as "photos/", is listed.
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    }
    const CURLcode result = curl->easy_perform(easy);
    curl->easy_cleanup(easy);
    return result == CURLE_OK;
}

// How many bytes of `bytes` an upload got out before it ended, and whether it ended well.
std::pair<bool, curl_off_t> FtpUploadedBytes(int port, const char *user, const char *pw, const QByteArray &bytes)
{
    const CurlHold curl;
    if (!curl)
        return {false, -1};
    CURL *easy = curl->easy_init();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/photos/" + user + ".jpg";
    // QByteArray shares its data and ReadSent reads through constData, so even a body of 64 MiB is
    // not duplicated here.
    Sent sent{bytes};
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_USERNAME, user);
    curl->easy_setopt(easy, CURLOPT_PASSWORD, pw);
    curl->easy_setopt(easy, CURLOPT_PROXY, "");
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 4000L);
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
    curl->easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl->easy_setopt(easy, CURLOPT_READFUNCTION, ReadSent);
    curl->easy_setopt(easy, CURLOPT_READDATA, &sent);
    curl->easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    const CURLcode result = curl->easy_perform(easy);
    curl_off_t uploaded = -1;
    // Read before easy_cleanup frees the handle. The count covers a failed transfer too, and it
    // stays -1 if libcurl cannot give it.
    curl->easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    curl->easy_cleanup(easy);
    return {result == CURLE_OK, uploaded};
}

// The upload as a game pointed at this club finds it: named by the club's information page.
PhotoFtpSettings ClubFtp(const ClubProcess &club, const QByteArray &nick, const QByteArray &pw)
{
    ServerConfig config;
    LoadServerConfig(config, QByteArray(), QByteArray(), club.Url("/info.txt"));
    EXPECT_EQ(DecipherAccountPath(config.PhotoUploadCode),
              QStringLiteral("ftp://127.0.0.1:") + QString::number(club.FtpPort()));
    return MemberPhotoFtpSettings(nick, pw, config.PhotoUploadCode);
}

} // namespace

TEST(ClubPhoto, TheMembersUploadIsPublishedAndANewOneReplacesIt)
{
    ClubProcess club(ClubOptions{true, 0, 10});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    QTemporaryDir dir;
    const QString first = WriteFile(dir, "first.jpg", Jpeg({200, 250}, QColor(200, 30, 30)));
    const QString second = WriteFile(dir, "second.jpg", Jpeg({200, 250}, QColor(30, 30, 200)));

    EXPECT_FALSE(PhotoColour(club, "Ann").isValid()) << "no photo yet";
    // Goes through the game's own upload code and settings, unlike the tests that call FtpTransfer
    // to send chosen bytes to chosen paths.
    ASSERT_TRUE(UploadPhoto(first, "Ann", ClubFtp(club, "Ann", "pw12"))) << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(200, 30, 30)));
    EXPECT_TRUE(Near(PhotoColour(club, "ann"), QColor(200, 30, 30))) << "nicks are one member in any case";
    ASSERT_TRUE(UploadPhoto(second, "Ann", ClubFtp(club, "Ann", "pw12")));
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(30, 30, 200)));
    EXPECT_TRUE(QDir(club.Data() + QStringLiteral("/ftp/photos")).isEmpty(QDir::Files))
        << "nothing is left in the upload folder";

    // The club is stopped before its log is searched, so that the log covers the shutdown as well.
    EXPECT_TRUE(club.Stop());
    EXPECT_FALSE(club.Log().contains("did not stop")) << "the FTP side ends when the club asks it to";
}

// A photo that carries more than its picture (a page and an archive after the image's end, a
// comment with markup) is published as the picture alone, and served as nothing but a JPEG.
TEST(ClubPhoto, APhotoIsPublishedAsItsPictureAloneAndServedAsNothingElse)
{
    ClubProcess club(ClubOptions{true, 0, 10});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    const QByteArray page = "<html><script>alert(document.cookie)</script></html>";
    const QByteArray archive = QByteArray("PK\x03\x04", 4) + QByteArray(64, 'z');
    QByteArray photo = Jpeg({200, 250}, QColor(200, 30, 30));
    // Offset 2 is just after the JPEG start marker. A segment's length is two bytes, high byte
    // first, and counts itself: the page has 52 characters, so the bytes are 0 and 54. With the
    // high byte fixed at 0, the page may grow to 253 characters at most.
    photo.insert(2, QByteArray("\xFF\xFE", 2) + char(0) + char(page.size() + 2) + page); // a comment segment
    // These bytes follow the end marker FF D9, where a decoder stops, so the file still opens as a
    // valid picture.
    photo += page + archive;
    ASSERT_TRUE(FtpTransfer(club.FtpPort(), "Ann", "pw12", "photos/Ann.jpg", &photo)) << club.Log().constData();

    httplib::Client http("127.0.0.1", club.Port());
    const auto served = http.Get("/photos/Ann.jpg");
    ASSERT_TRUE(served);
    ASSERT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    const QByteArray bytes = QByteArray::fromStdString(served->body);
    EXPECT_FALSE(bytes.contains("<html>")) << "the page went out with the photo";
    EXPECT_FALSE(bytes.contains("PK\x03\x04")) << "the archive went out with the photo";
    EXPECT_TRUE(bytes.endsWith("\xFF\xD9")) << "nothing after the image's end";
    // The stripped file must still decode to the picture that was sent.
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(200, 30, 30)));
    for (const char *path : {"/info.txt", "/"}) {
        const auto answer = http.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << path;
    }
}

namespace {

// A connection to the photo upload from a loopback address of our choice that says nothing after
// the greeting; its first line from the server.
struct IdleFtpConnection {
    // Owned by this object and closed in the destructor; -1 means that no connection was made.
    int Socket = -1;
    std::string Greeting;
    IdleFtpConnection(const char *source, int port) : Socket(ConnectFrom(source, port, 5))
    {
        if (Socket >= 0) {
            char buffer[512];
            // If nothing arrives, Greeting stays empty and matches neither reply code the test
            // looks for.
            const ssize_t n = recv(Socket, buffer, sizeof buffer, 0);
            if (n > 0)
                Greeting.assign(buffer, std::size_t(n));
        }
    }
    ~IdleFtpConnection()
    {
        if (Socket >= 0)
            close(Socket);
    }
};

} // namespace

// Idle connections from a few addresses cannot take the upload's places: each address gets a
// few, and a member elsewhere still uploads.
TEST(ClubPhoto, IdleConnectionsFromOneAddressLeaveTheUploadToTheOthers)
{
    ClubProcess club(ClubOptions{true, 0, 10});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    // Held by pointer because a growing vector would copy the objects themselves, and destroying
    // the old copies would close sockets still in use. Declared after `club`, they are closed
    // before it goes.
    std::vector<std::unique_ptr<IdleFtpConnection>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<IdleFtpConnection>("127.0.0.2", club.FtpPort()));
        // rfind with position 0 can match at the very start alone, so this is a prefix test. In
        // FTP 220 means ready, and 421 means the service is not available.
        EXPECT_EQ(idle.back()->Greeting.rfind("220", 0), 0u) << i << ": " << idle.back()->Greeting;
    }
    IdleFtpConnection fourth("127.0.0.2", club.FtpPort());
    EXPECT_EQ(fourth.Greeting.rfind("421", 0), 0u) << "a fourth idle connection from one address: " << fourth.Greeting;
    const QByteArray photo = Jpeg({200, 250}, QColor(30, 30, 200));
    EXPECT_TRUE(FtpTransfer(club.FtpPort(), "Ann", "pw12", "photos/Ann.jpg", &photo)) << club.Log().constData();
    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(30, 30, 200)));
}

TEST(ClubPhoto, RefusesWhatIsNotTheMembersOwn200By250Jpeg)
{
    ClubProcess club(ClubOptions{true, 0, 50});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12"), bob("Bob", "pw34");
    ASSERT_TRUE(ann.Join(club));
    ASSERT_TRUE(bob.Join(club));
    QTemporaryDir dir;
    const QByteArray annPhoto = Jpeg({200, 250}, QColor(20, 160, 20));
    const QByteArray bobPhoto = Jpeg({200, 250}, QColor(160, 160, 20));
    // These uploads must work first: FtpTransfer returns false for any failure, so they show that
    // the server, both accounts and their passwords are in order before a false is read as a
    // refusal. They also leave the colours that are compared at the end.
    ASSERT_TRUE(FtpTransfer(club.FtpPort(), "Ann", "pw12", "photos/Ann.jpg", &annPhoto));
    ASSERT_TRUE(FtpTransfer(club.FtpPort(), "Bob", "pw34", "photos/Bob.jpg", &bobPhoto));

    // Exactly the required size, so that the format is the one thing wrong with it.
    QImage png(200, 250, QImage::Format_RGB32);
    png.fill(Qt::white);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    const QByteArray small = Jpeg({100, 100}, Qt::black);
    // A valid picture with 209,920 zero bytes behind it, already past the limit of 204,800 by the
    // padding alone.
    const QByteArray padded = Jpeg({200, 250}, Qt::black) + QByteArray(205 * 1024, '\0');
    // Keeps the JPEG start marker but loses the end of the image.
    const QByteArray truncated = Jpeg({200, 250}, Qt::black).left(300);
    struct Case {
        const char *what;
        const char *user;
        const char *pw;
        std::string path;
        const QByteArray *bytes;
    };
    // The bad pictures are black or white and aimed at Ann's own photo, and the good one sent to
    // Bob's path is Ann's green, so any that got through would show in the colours checked below.
    // Bob's wrong password differs from the right one in its last digit.
    const Case cases[] = {
        {"a PNG under a JPEG's name", "Ann", "pw12", "photos/Ann.jpg", &pngBytes},
        {"the wrong size", "Ann", "pw12", "photos/Ann.jpg", &small},
        {"over 200 KiB", "Ann", "pw12", "photos/Ann.jpg", &padded},
        {"not a whole JPEG", "Ann", "pw12", "photos/Ann.jpg", &truncated},
        {"out of the folder", "Ann", "pw12", "photos/../x.jpg", &annPhoto},
        {"out of the folder, plainly", "Ann", "pw12", "../x", &annPhoto},
        {"another member's nick", "Ann", "pw12", "photos/Bob.jpg", &annPhoto},
        {"another name", "Ann", "pw12", "photos/Ann2.jpg", &annPhoto},
        {"a wrong password", "Bob", "pw35", "photos/Bob.jpg", &annPhoto},
        {"no member at all", "Eve", "pw12", "photos/Eve.jpg", &annPhoto},
        {"reading a photo back", "Ann", "pw12", "photos/Ann.jpg", nullptr},
        {"listing the folder", "Ann", "pw12", "photos/", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(FtpTransfer(club.FtpPort(), c.user, c.pw, c.path, c.bytes)) << c.what;

    EXPECT_TRUE(Near(PhotoColour(club, "Ann"), QColor(20, 160, 20))) << "the refused uploads changed nothing";
    EXPECT_TRUE(Near(PhotoColour(club, "Bob"), QColor(160, 160, 20)));
    // Where "photos/../x.jpg" would land if the server resolved it: beside the photos folder.
    EXPECT_FALSE(QFile::exists(club.Data() + QStringLiteral("/ftp/x.jpg")));
    EXPECT_FALSE(QFile::exists(club.Data() + QStringLiteral("/ftp/x")));
    EXPECT_TRUE(QDir(club.Data() + QStringLiteral("/ftp/photos")).isEmpty(QDir::Files));
}

TEST(ClubPhoto, AnUploadFarLargerThanAPhotoIsCutOffWhileItIsSent)
{
    ClubProcess club(ClubOptions{true, 0, 10});
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));
    // Far more than the system buffers between the two ends hold: the server must stop reading.
    const QByteArray huge = Jpeg({200, 250}, Qt::black) + QByteArray(64 * 1024 * 1024, '\0');
    // The data starts with a valid photo of the right size, so its length is what is being
    // refused.
    const auto [ok, uploaded] = FtpUploadedBytes(club.FtpPort(), "Ann", "pw12", huge);
    EXPECT_FALSE(ok);
    // Rules out the -1 of an unknown count, which would otherwise pass the next check.
    EXPECT_GE(uploaded, 0);
    // Half is about 33.5 million bytes, which leaves ample room for data that was sent but still
    // sat in socket buffers when the server stopped reading.
    EXPECT_LT(uploaded, huge.size() / 2) << "the server took it all before refusing it";
    EXPECT_FALSE(PhotoColour(club, "Ann").isValid());
    EXPECT_TRUE(QDir(club.Data() + QStringLiteral("/ftp/photos")).isEmpty(QDir::Files)) << "the part is deleted";
}
